// Batch rows of the kinds with a window, a Mac application and a Windows
// program: the window size is chosen on the advanced settings, reached from
// a row's output dialog or from the batch settings, and the row then
// converts a real PDF into a book that carries that size and opens.
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/WhenShown.h"

#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "output/BookProject.h"
#include "output/ExeBook.h"
#include "pages/FlashPageSourceImg.h"
#include "platform/PropertyList.h"
#include "ui/batch/BatchDelegate.h"
#include "ui/batch/support/AddedRows.h"
#include "ui/batch/BatchListModel.h"
#include "ui/batch/BatchRowButtons.h"
#include "ui/batch/BatchSettings.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/controls/LogAlert.h"
#include "ui/output/BatchAdvancedSetting.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {
// A manual from the system's documentation. SetUp() skips the tests where it is not installed.
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// Both routes lead to the same advanced sheet, but one sets a single row and the other goes
// through settings meant for all rows.
enum class Route { RowOutputDialog, BatchSettings };

struct PackagedKind
{
    const char *name;
    Route route;
    int kind;
    // 0 is the largest window, 1 is full screen and 2 is a size typed in.
    int sizeButton;     // the advanced settings' radio button id
    // One of MAX, FULLSCREEN or CUSTOM:width,height, for instance CUSTOM:1024,768.
    const char *stored; // the size text the row keeps
    // What the Windows program's configuration says: open mode, width, height.
    const char *exeMode;
    // Width and height read 1024 and 768 in every program case, also where the mode does not come
    // from a typed size. Application cases leave all three texts empty, as they are not looked at
    // there.
    const char *exeWidth;
    const char *exeHeight;
};

// GoogleTest finds this function by the type of its argument and uses it in messages, which then
// show the case's name rather than its raw bytes.
void PrintTo(const PackagedKind &c, std::ostream *out)
{
    *out << c.name;
}

// A simulated click on a hidden or disabled button would do nothing and the test would fail much
// later, so this is checked first. The ASSERT leaves only this function, but inside a whenShown()
// answer it also gets the open window hidden.
void click(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Chooses the case's window size on the sheet the way a user does, then OK.
void chooseWindowSize(BatchAdvancedSetting &sheet, const PackagedKind &c)
{
    const bool program = c.kind == ConvertParament::WindowsExecutable;
    EXPECT_EQ(sheet.tabAdvanced()->tabText(0),
              program ? QStringLiteral("Exe Advanced Setting") : QStringLiteral("App Advanced Setting"));
    // Full screen is the program's only.
    EXPECT_EQ(sheet.windowSizeItems()->button(1)->isVisible(), program);
    click(sheet.windowSizeItems()->button(c.sizeButton));
    // The fields accept text only for a typed size, so the other choices pass over this block.
    // Selecting all first makes the typed digits replace the old value instead of being added to
    // it.
    if (sheet.txtWindowWidth()->isEnabled()) {
        sheet.txtWindowWidth()->selectAll();
        QTest::keyClicks(sheet.txtWindowWidth(), QStringLiteral("1024"));
        sheet.txtWindowHeight()->selectAll();
        QTest::keyClicks(sheet.txtWindowHeight(), QStringLiteral("768"));
    }
    click(sheet.buttons()->button(QDialogButtonBox::Ok));
}

class BatchPackagedKinds : public ::testing::TestWithParam<PackagedKind>
{
protected:
    void SetUp() override
    {
        // A skip here leaves out the test body, but TearDown() still runs.
        if (!QFileInfo::exists(kManual))
            GTEST_SKIP() << kManual.toStdString() << " is not installed";
        LogAlert::setTestAnswers({});
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // The kind and window size chosen through the row's output dialog.
    void throughTheRowDialog(BatchDelegate &window, const PackagedKind &c)
    {
        // The answer has to be waiting before the click that opens the dialog, because a modal
        // dialog holds up that click until it closes. The same holds one level down: the answer
        // for the advanced sheet is set, then btnAdvanced is clicked, and btnPublic is reached
        // only once the sheet is gone. The case is captured by value, since the answers run later
        // from a timer.
        whenShown<ConvertSettings>([c](ConvertSettings &dialog) {
            click(dialog.mOutputType()->button(c.kind));
            whenShown<BatchAdvancedSetting>([c](BatchAdvancedSetting &sheet) { chooseWindowSize(sheet, c); });
            click(dialog.btnAdvanced());
            click(dialog.btnPublic());
        });
        auto *buttons = qobject_cast<BatchRowButtons *>(
            window.outlineBatch()->indexWidget(window.model()->index(0, BatchListModel::OptionsColumn)));
        ASSERT_TRUE(buttons);
        click(buttons->button(BatchRowButtons::Output));
    }

    // The kind and window size chosen in the batch settings, applied to every row.
    void throughTheBatchSettings(BatchDelegate &window, const PackagedKind &c)
    {
        // Nested like the row's route: the sheet's answer is set before btnAdvanced, and Apply
        // comes last so that it includes the size chosen on the sheet.
        whenShown<BatchSettings>([c](BatchSettings &dialog) {
            click(dialog.mOutputType()->button(c.kind));
            whenShown<BatchAdvancedSetting>([c](BatchAdvancedSetting &sheet) { chooseWindowSize(sheet, c); });
            click(control<QPushButton>(dialog, "btnAdvanced"));
            click(control<QPushButton>(dialog, "btnApply"));
        });
        click(control<QPushButton>(window, "btnOptions"));
    }
};

// The book inside the program, unpacked into a folder of its own.
QString unpackedProgram(const QString &exe)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("unpacked")) + QStringLiteral("/book");
    QString why;
    // A failed unpacking is recorded but does not stop the test here; the folder is returned all
    // the same, and the caller stops when it cannot open the configuration in it.
    EXPECT_TRUE(ExeBook::extract(exe, folder, &why)) << why.toStdString();
    return folder;
}

// The application's book reads back as a project with its two pages.
void expectABookThatOpens(const QString &folder)
{
    BookProject project;
    // Loading and the page source are asserted, as the page count below would otherwise go through
    // a null pointer.
    ASSERT_TRUE(project.loadBookFromFolder(folder)) << project.errorString().toStdString();
    ASSERT_NE(project.flashPageSource(), nullptr);
    EXPECT_EQ(project.flashPageSource()->pages().size(), 2);
}

// The program's book is the HTML5 book its browser opens: the index page
// and the two pages as pictures.
void expectAnHtml5BookThatOpens(const QString &folder)
{
    // An image that is missing or cannot be decoded has a width of 0, so the width check covers
    // both. The absence of a third picture shows that the range 1-2 was kept, as the manual is not
    // cut down beforehand.
    const QDir book(folder);
    EXPECT_TRUE(QFileInfo(book.filePath(QStringLiteral("index.html"))).isFile());
    for (const char *page : {"files/mobile/1.jpg", "files/mobile/2.jpg"})
        EXPECT_GT(QImage(book.filePath(QLatin1String(page))).width(), 0) << page;
    EXPECT_FALSE(QFileInfo::exists(book.filePath(QStringLiteral("files/mobile/3.jpg"))));
}
} // namespace

TEST_P(BatchPackagedKinds, TheChosenWindowSizeReachesTheWrittenBook)
{
    const PackagedKind &c = GetParam();
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("packaged"));
    BatchDelegate window;
    // Two pages at the lowest quality keep the conversion short.
    ImportParament &import = window.defaultItem().importPara();
    import.setIQualityIndex(4);
    import.setIPageFormatIndex(1);
    import.setIPageRangeType(1);
    import.setStrPageRange(QStringLiteral("1-2"));
    import.setIsImportSearch(0);
    // The folder and the default item are set before the file is added, so that the new row starts
    // out with them.
    window.nameFields()->comOutputFolder()->setCurrentText(out);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ASSERT_EQ(addAndWait(window, {kManual}), 1);
    const ItemForBatchView &row = *window.model()->row(0);

    if (c.route == Route::RowOutputDialog)
        throughTheRowDialog(window, c);
    else
        throughTheBatchSettings(window, c);
    // Stops before the long conversion when the dialogs did not store the kind, since everything
    // after it depends on that.
    ASSERT_EQ(row.convertPara().iOutputType(), c.kind);
    const bool program = c.kind == ConvertParament::WindowsExecutable;
    // The size has a separate field for each kind, so only the one that belongs to the chosen kind
    // is compared.
    EXPECT_EQ(program ? row.convertPara().strExeSize() : row.convertPara().strAppSize(), QString::fromLatin1(c.stored));

    click(window.btnStartBatch());
    // The limit is ten minutes, as this converts pages of a real document and packs them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.lastReport().isEmpty(); }, 600000));
    EXPECT_EQ(row.returnCode(), 1);
    EXPECT_EQ(row.options(), 1);
    EXPECT_EQ(window.model()->data(window.model()->index(0, BatchListModel::ResultColumn)).toString(),
              QStringLiteral("1: the book was written"));

    if (program) {
        const QStringList written = QDir(out).entryList({QStringLiteral("*.exe")}, QDir::Files);
        // The file's name is not assumed; exactly one program in the fresh folder is enough to
        // identify it.
        ASSERT_EQ(written.size(), 1) << out.toStdString();
        QFile exe(QDir(out).filePath(written.first()));
        ASSERT_TRUE(exe.open(QIODevice::ReadOnly));
        const QByteArray head = exe.read(4096);
        ASSERT_TRUE(head.startsWith("MZ"));
        // A Windows program keeps the position of its PE header as a little-endian 32-bit number
        // at 0x3C.
        const quint32 peAt = qFromLittleEndian<quint32>(head.constData() + 0x3C);
        // Makes sure the four signature bytes lie within the part that was read: a position of 128
        // needs 132 bytes, well below 4096.
        ASSERT_LT(peAt + 4, quint32(head.size()));
        // The length is given because the signature ends in two zero bytes, which a plain string
        // comparison would drop.
        EXPECT_EQ(head.mid(peAt, 4), QByteArray("PE\0\0", 4));
        const QString book = unpackedProgram(exe.fileName());
        QFile config(QDir(book).filePath(QStringLiteral("ExeConfig.xml")));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        const QString settings = QString::fromUtf8(config.readAll());
        // The mode is 1 for a typed size, 2 for the largest window and 3 for full screen.
        EXPECT_TRUE(settings.contains(QStringLiteral("<WindowOpenMode>%1</WindowOpenMode>").arg(QLatin1String(c.exeMode))))
            << settings.toStdString();
        EXPECT_TRUE(settings.contains(QStringLiteral("<WindowOpenWidth>%1</WindowOpenWidth>").arg(QLatin1String(c.exeWidth))));
        EXPECT_TRUE(settings.contains(QStringLiteral("<WindowOpenHeight>%1</WindowOpenHeight>").arg(QLatin1String(c.exeHeight))));
        expectAnHtml5BookThatOpens(book);
    } else {
        // A Mac application is a folder, so directories are listed here and not files.
        const QStringList written = QDir(out).entryList({QStringLiteral("*.app")}, QDir::Dirs);
        ASSERT_EQ(written.size(), 1) << out.toStdString();
        const QString contents = QDir(out).filePath(written.first() + QStringLiteral("/Contents"));
        const QVariantMap info = PropertyList::fromFile(contents + QStringLiteral("/Info.plist")).toMap();
        // An unreadable property list gives an empty map, which would otherwise show up as two
        // puzzling mismatches below.
        ASSERT_FALSE(info.isEmpty());
        // The application carries the row's size text unchanged, while the program's configuration
        // splits it into mode, width and height.
        EXPECT_EQ(info.value(QStringLiteral("CFWindowSize")).toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(info.value(QStringLiteral("CFWindowHideInstandClose")).toString(), QStringLiteral("YES"));
        expectABookThatOpens(contents + QStringLiteral("/Resources"));
    }
}

// Six program cases and four application cases: full screen is missing for applications because
// the sheet hides that button for them. The last argument makes each case's name part of the
// test's name, so the names have to be unique and hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    WindowSizes, BatchPackagedKinds,
    ::testing::Values(
        PackagedKind{"RowApplicationLargest", Route::RowOutputDialog, ConvertParament::MacApplication, 0, "MAX", "", "", ""},
        PackagedKind{"RowApplication1024x768", Route::RowOutputDialog, ConvertParament::MacApplication, 2,
                     "CUSTOM:1024,768", "", "", ""},
        PackagedKind{"RowProgramLargest", Route::RowOutputDialog, ConvertParament::WindowsExecutable, 0, "MAX", "2",
                     "1024", "768"},
        PackagedKind{"RowProgramFullScreen", Route::RowOutputDialog, ConvertParament::WindowsExecutable, 1,
                     "FULLSCREEN", "3", "1024", "768"},
        PackagedKind{"RowProgram1024x768", Route::RowOutputDialog, ConvertParament::WindowsExecutable, 2,
                     "CUSTOM:1024,768", "1", "1024", "768"},
        PackagedKind{"SettingsApplicationLargest", Route::BatchSettings, ConvertParament::MacApplication, 0, "MAX", "",
                     "", ""},
        PackagedKind{"SettingsApplication1024x768", Route::BatchSettings, ConvertParament::MacApplication, 2,
                     "CUSTOM:1024,768", "", "", ""},
        PackagedKind{"SettingsProgramLargest", Route::BatchSettings, ConvertParament::WindowsExecutable, 0, "MAX", "2",
                     "1024", "768"},
        PackagedKind{"SettingsProgramFullScreen", Route::BatchSettings, ConvertParament::WindowsExecutable, 1,
                     "FULLSCREEN", "3", "1024", "768"},
        PackagedKind{"SettingsProgram1024x768", Route::BatchSettings, ConvertParament::WindowsExecutable, 2,
                     "CUSTOM:1024,768", "1", "1024", "768"}),
    [](const ::testing::TestParamInfo<PackagedKind> &info) { return std::string(info.param.name); });
