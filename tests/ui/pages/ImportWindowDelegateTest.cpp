/*
 * Drives the PDF-import dialog with real PDF files and checks what it shows, what it hands on and
 * what it stores. The PDFs are written once for the whole suite, while each test gets its own
 * settings file, fills in the settings and only then opens the dialog, which takes its starting
 * state from them. OK either raises an alert and leaves everything as it was, or closes the dialog
 * with closeMode() 1, an ImportParament and updated settings; where a workspace is set, an ".info"
 * file is written there too. Typed paths and previews are handled with a delay, so the tests poll
 * for those results.
 */
#include "ui/pages/ImportWindowDelegate.h"

#include "core/AppSettings.h"
#include "pages/ImportPDFOperation.h"
#include "pages/PageRangeText.h"
#include "pages/support/PdfFixtures.h"
#include "platform/PropertyList.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/DesktopDrop.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/pages/PDFPreview.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
const QString kPassword = QStringLiteral("Secr3t-pw");
constexpr int kWaitMs = 120000; // generous: waited out only when something is wrong

// The alerts asked since the answers were set, as "message | text"; every
// one of them a plain OK alert.
QStringList alertsAsked()
{
    QStringList asked;
    for (const LogAlert::Request &request : LogAlert::askedAlerts()) {
        // EXPECT and not ASSERT, because ASSERT returns without a value and so cannot be used in a
        // function that returns one.
        EXPECT_EQ(request.kind, LogAlert::Kind::OK);
        asked.append(request.message + QStringLiteral(" | ") + request.text);
    }
    return asked;
}

// Sets `PATH` for the life of the object.
class PathForTest
{
public:
    // The old value is read in the initialiser list, before the body replaces it. Create the
    // object before opening the dialog, so that the dialog sees the replaced path when it looks
    // for tools.
    explicit PathForTest(const QString &path)
        : m_saved(qgetenv("PATH"))
    {
        qputenv("PATH", path.toLocal8Bit());
    }
    ~PathForTest() { qputenv("PATH", m_saved); }

private:
    // Kept as raw bytes, so it goes back exactly as it was, whatever its encoding.
    QByteArray m_saved;
};

// The static paths are shared by the suite and the other members are new for each test, so a
// choice stored by one test cannot become the starting state of the next.
class ImportWindowDelegateTest : public ::testing::Test
{
protected:
    // Runs once, before the first test. The encrypted file is a copy of the ten-page one, so that
    // one has to be written first; both therefore have ten pages.
    static void SetUpTestSuite()
    {
        fixtures = TestEnvironment::makeScratchFolder(QStringLiteral("import-dialog"));
        tenPages = fixtures + QStringLiteral("/Ten Pages.pdf");
        ASSERT_TRUE(PdfFixtures::writePdf(tenPages, QList<QSizeF>(10, QSizeF(300, 420))));
        locked = fixtures + QStringLiteral("/locked.pdf");
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(tenPages, locked, kPassword));
    }

    void SetUp() override
    {
        folder = TestEnvironment::makeScratchFolder(QStringLiteral("import-settings"));
        defaults = std::make_unique<UserDefaults>(folder + QStringLiteral("/settings.ini"));
        settings = std::make_unique<AppSettings>(*defaults, secrets);
        LogAlert::setTestAnswers({});
    }

    void TearDown() override { LogAlert::clearTestAnswers(); }

    // The dialog over the settings, shown as a window-modal sheet would be.
    std::unique_ptr<ImportWindowDelegate> openDialog()
    {
        // The dialog reads its starting state from the settings, so a test has to set them before
        // calling this.
        auto dialog = std::make_unique<ImportWindowDelegate>(*settings);
        // open() returns at once, whereas exec() would block here and leave the test unable to
        // drive the dialog.
        dialog->open();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        return dialog;
    }

    static void clickOK(ImportWindowDelegate &dialog)
    {
        // A real mouse click does nothing on a disabled button, so this can succeed only where a
        // user could press OK too.
        QTest::mouseClick(control<QPushButton>(dialog, "btnOK"), Qt::LeftButton);
    }

    // Sends one key at a time, so whatever the field does on each keystroke happens as it would
    // for a user.
    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        field->selectAll();
        // Clears the selected text on its own. With an empty `text` no further key follows, and
        // the old content would otherwise stay.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    static QString fileInfo(const ImportWindowDelegate &dialog)
    {
        return control<QLabel>(dialog, "lblFileInfo")->text();
    }

    static QString fixtures;
    static QString tenPages;
    static QString locked;
    QString folder;
    SecretStore secrets;
    std::unique_ptr<UserDefaults> defaults;
    // Built on `secrets` and `defaults` and declared after them, so it is destroyed before either.
    std::unique_ptr<AppSettings> settings;
};
QString ImportWindowDelegateTest::fixtures;
QString ImportWindowDelegateTest::tenPages;
QString ImportWindowDelegateTest::locked;
} // namespace

TEST_F(ImportWindowDelegateTest, TheRangeFieldDropsLettersAsTypedAndSaysWhatItSelects)
{
    settings->setLastImportedFile(tenPages);
    const auto dialog = openDialog();
    auto *range = control<QLineEdit>(*dialog, "txtPageRange");
    auto *info = control<QLabel>(*dialog, "lblRangeInfo");
    EXPECT_FALSE(range->isEnabled()) << "all pages is the start";
    EXPECT_EQ(info->text(), QStringLiteral("All pages (10)"));

    // Choosing the custom range both enables the field and moves the focus into it, so the user
    // can type straight away.
    QTest::mouseClick(control<QRadioButton>(*dialog, "pageRangeCustom"), Qt::LeftButton);
    ASSERT_TRUE(range->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), range);
    // With ten pages, "8-12" is cut at the end to 8-10, which makes 3 pages. "1a-b3, 5" loses its
    // letters and the blank and becomes "1-3,5", 4 pages. "pages 2 to 4" shrinks to "24", a page
    // past the end, so it selects nothing, just like "12", the backward "5-3" and the empty text.
    const struct
    {
        const char *typed;
        const char *kept;
        const char *info;
    } cases[] = {
        {"8-12", "8-12", "Pages 8-10 (3 of 10)"},
        {"1a-b3, 5", "1-3,5", "Pages 1-3,5 (4 of 10)"},
        {"pages 2 to 4", "24", "Check the page range!"},
        {"12", "12", "Check the page range!"},
        {"5-3", "5-3", "Check the page range!"},
        {"", "", "Check the page range!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        typeInto(range, QString::fromLatin1(c.typed));
        EXPECT_EQ(range->text(), QString::fromLatin1(c.kept));
        EXPECT_EQ(info->text(), QString::fromLatin1(c.info));
    }

    // A letter typed amid the text goes, and the cursor stays where it was.
    typeInto(range, QStringLiteral("1-5"));
    // The cursor stands between "1" and "-". The "x" is dropped and leaves it at 1; the comma is
    // kept and moves it to 2.
    range->setCursorPosition(1);
    QTest::keyClicks(range, QStringLiteral("x,"));
    EXPECT_EQ(range->text(), QStringLiteral("1,-5"));
    EXPECT_EQ(range->cursorPosition(), 2);
}

TEST_F(ImportWindowDelegateTest, OKWithARangeOfNoPagesAlertsAndAcceptsNothing)
{
    settings->setLastImportedFile(tenPages);
    const auto dialog = openDialog();
    QTest::mouseClick(control<QRadioButton>(*dialog, "pageRangeCustom"), Qt::LeftButton);
    // Three ways to select no page out of ten: a backward range, a range wholly past the end, and
    // no text.
    for (const char *empty : {"5-3", "11-40", ""}) {
        SCOPED_TRACE(empty);
        // Starts the record of alerts afresh, so each pass sees the one alert of its own click and
        // not those of earlier passes.
        LogAlert::setTestAnswers({});
        typeInto(control<QLineEdit>(*dialog, "txtPageRange"), QString::fromLatin1(empty));
        clickOK(*dialog);
        EXPECT_EQ(alertsAsked(), QStringList{QStringLiteral("Check the page range! | Import process will cancel...")});
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->closeMode(), 0);
        // The dialog stands on the custom range, type 1, so a 0 here shows that the refused OK did
        // not write the choice to the settings.
        EXPECT_EQ(settings->importPageRangeType(), 0) << "nothing stored";
    }

    LogAlert::setTestAnswers({});
    // The same dialog accepts a valid range after three refusals, so a refused OK leaves it
    // usable.
    typeInto(control<QLineEdit>(*dialog, "txtPageRange"), QStringLiteral("8-12"));
    clickOK(*dialog);
    EXPECT_TRUE(alertsAsked().isEmpty());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), 1);
    EXPECT_EQ(dialog->closeMode(), 1);
    const ImportParament parament = dialog->importParament();
    EXPECT_EQ(parament.iPageRangeType(), 1);
    EXPECT_EQ(PageRangeText::selectedPages(parament.iPageRangeType(), parament.strPageRange(), 10),
              (QList<int>{8, 9, 10}));
    // The range is stored as typed. It is cut to the document only when the pages are worked out,
    // so "8-12" stays in the settings while ten pages give 8, 9 and 10.
    EXPECT_EQ(settings->importPageRange(), QStringLiteral("8-12"));
}

TEST_F(ImportWindowDelegateTest, TheWidePageChoiceReachesTheImport)
{
    // Covers all nine pairs of stored and chosen value. Where the two are equal the click lands on
    // a button already checked, which must then stay checked.
    for (int stored : {0, 1, 2}) {
        for (int chosen : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "stored " << stored << ", chosen " << chosen);
            settings->setLastImportedFile(tenPages);
            settings->setDetectWidePage(stored);
            // A new dialog on each pass, made after the settings are changed, since the stored
            // value shows only at the start.
            const auto dialog = openDialog();
            const QString choice = QStringLiteral("dwpChoice%1");
            EXPECT_TRUE(control<QToolButton>(*dialog, qPrintable(choice.arg(stored)))->isChecked());
            QTest::mouseClick(control<QToolButton>(*dialog, qPrintable(choice.arg(chosen))), Qt::LeftButton);
            clickOK(*dialog);
            ASSERT_EQ(dialog->closeMode(), 1);
            const ImportParament parament = dialog->importParament();
            EXPECT_EQ(parament.detectWidePage(), chosen);
            EXPECT_EQ(settings->detectWidePage(), chosen);
            // Follows the choice one step past the dialog, into the operation built from its
            // parameters.
            EXPECT_EQ(ImportPDFOperation::fromImportParament(parament, dialog->pdfPassword())->detectWidePage(),
                      chosen);
        }
    }
}

TEST_F(ImportWindowDelegateTest, AWrongPasswordAlertsAndAcceptsNothing)
{
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("download-workspace"));
    const auto dialog = openDialog();
    dialog->setDownloadCfgWorkspace(workspace);
    auto *password = control<QLineEdit>(*dialog, "txtPassword");
    auto *preview = control<PDFPreview>(*dialog, "pdfPreview");
    EXPECT_FALSE(password->isEnabled()) << "no file, no password";

    // Choosing an encrypted file enables the password field and puts the focus in it. OK stays
    // enabled, unlike for a file that cannot be read, because pressing it is what checks the
    // password.
    dialog->setImportFile(locked);
    EXPECT_TRUE(password->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), password);
    EXPECT_EQ(fileInfo(*dialog), QStringLiteral("This PDF is encrypted: type its password."));
    EXPECT_EQ(preview->pageCount(), 0);
    EXPECT_TRUE(control<QPushButton>(*dialog, "btnOK")->isEnabled()) << "OK asks for the password";

    const QStringList invalid{QStringLiteral("The input password is invalid! | Import process will cancel...")};
    // No text, one letter in the wrong case, and the right password with a blank added: the
    // password must match exactly, so it may be neither trimmed nor compared without regard to
    // case.
    for (const QString &wrong : {QString(), QStringLiteral("secr3t-pw"), kPassword + QLatin1Char(' ')}) {
        SCOPED_TRACE(wrong.toStdString());
        LogAlert::setTestAnswers({});
        typeInto(password, wrong);
        clickOK(*dialog);
        EXPECT_EQ(alertsAsked(), invalid);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->closeMode(), 0);
        EXPECT_TRUE(dialog->pdfPassword().isEmpty());
        // The file was chosen before the first attempt, yet its path is stored only with an
        // accepted OK.
        EXPECT_TRUE(settings->lastImportedFile().isEmpty()) << "nothing stored";
        EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/.info"))) << "nothing written";
        // An empty field repeats the request for a password; only a typed one that fails is called
        // wrong.
        EXPECT_EQ(fileInfo(*dialog), wrong.isEmpty() ? QStringLiteral("This PDF is encrypted: type its password.")
                                                     : QStringLiteral("This password does not unlock the PDF."));
        EXPECT_EQ(QApplication::focusWidget(), password);
    }

    LogAlert::setTestAnswers({});
    // No click on OK is needed for the preview: typing the right password unlocks it. The page is
    // drawn later, which is why the next step waits for it.
    typeInto(password, kPassword);
    // The preview opens once the password does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->displayedPage() == 1; }, kWaitMs));
    EXPECT_EQ(preview->pageCount(), 10);
    EXPECT_EQ(fileInfo(*dialog), QStringLiteral("Pages: 10"));
    clickOK(*dialog);
    EXPECT_TRUE(alertsAsked().isEmpty());
    EXPECT_EQ(dialog->closeMode(), 1);
    EXPECT_EQ(dialog->pdfPassword(), kPassword);
    EXPECT_EQ(settings->lastImportedFile(), locked);

    // The password reaches no file: not the settings, not the workspace's ".info".
    for (const QString &file : {folder + QStringLiteral("/settings.ini"), workspace + QStringLiteral("/.info")}) {
        // The file has to exist first, or the search for the password below would pass without
        // having read anything.
        ASSERT_TRUE(QFile::exists(file)) << qPrintable(file);
        EXPECT_FALSE(TestFiles::read(file).contains(kPassword.toUtf8())) << qPrintable(file);
    }
    const QVariantMap info = PropertyList::fromFile(workspace + QStringLiteral("/.info")).toMap();
    EXPECT_EQ(info.value(QStringLiteral("pdf")).toString(), locked);
    // A missing key would also read as an empty string, so this checks that no password is there,
    // not that the key is.
    EXPECT_EQ(info.value(QStringLiteral("pwd")).toString(), QString());
    EXPECT_EQ(info.value(QStringLiteral("range")).toString(), QStringLiteral("ALL"));
    EXPECT_EQ(info.value(QStringLiteral("detect")).toInt(), settings->detectWidePage());
}

TEST_F(ImportWindowDelegateTest, APdfWithoutPasswordGivesAnEmptyOne)
{
    settings->setLastImportedFile(tenPages);
    const auto dialog = openDialog();
    // The field is enabled only for an encrypted file, so a plain one is accepted with an empty
    // password and no alert.
    EXPECT_FALSE(control<QLineEdit>(*dialog, "txtPassword")->isEnabled());
    clickOK(*dialog);
    EXPECT_EQ(dialog->closeMode(), 1);
    EXPECT_TRUE(dialog->pdfPassword().isEmpty());
    EXPECT_TRUE(alertsAsked().isEmpty());
}

TEST_F(ImportWindowDelegateTest, TheSwfEngineIsShownButUnavailableWithItsReason)
{
    const QString empty = TestEnvironment::makeScratchFolder(QStringLiteral("no-tools"));
    // With an empty folder as the whole PATH no converter can be found, whatever is installed on
    // the machine. It has to be set before the dialog opens.
    PathForTest path(empty);
    settings->setLastImportedFile(tenPages);
    // Stores engine 0, the SWF one, so the dialog starts from a choice it cannot offer.
    settings->setRenderEngineType(0);
    const auto dialog = openDialog();
    auto *swf = control<QRadioButton>(*dialog, "renderEngineSWF");
    auto *reason = control<QLabel>(*dialog, "lblSWFUnavailable");
    EXPECT_TRUE(swf->isVisible());
    EXPECT_FALSE(swf->isEnabled());
    EXPECT_TRUE(reason->isVisible());
    EXPECT_TRUE(reason->text().contains(QStringLiteral("Flash"))) << qPrintable(reason->text());
    // The reason stands both beside the button and in its tooltip, and the two texts must be the
    // same.
    EXPECT_EQ(swf->toolTip(), reason->text());
    // The dialog falls back to JPG. An accepted OK then hands on format 1 and also replaces the
    // stored 0 with 1.
    EXPECT_TRUE(control<QRadioButton>(*dialog, "renderEngineJPG")->isChecked());
    clickOK(*dialog);
    ASSERT_EQ(dialog->closeMode(), 1);
    EXPECT_EQ(dialog->importParament().iPageFormatIndex(), 1);
    EXPECT_EQ(settings->renderEngineType(), 1);
}

TEST_F(ImportWindowDelegateTest, TheSwfEngineCanBeChosenWhereAConverterIsInstalled)
{
    const QString tools = TestEnvironment::makeScratchFolder(QStringLiteral("tools"));
    // The script only has to be found: it exits with a failure, so enabling the button must not
    // depend on a successful run.
    ASSERT_TRUE(TestFiles::write(tools + QStringLiteral("/pdf2swf"), "#!/bin/sh\nexit 1\n"));
    // A new file is not executable by default, and a search for programs passes over files that
    // lack that permission.
    ASSERT_TRUE(QFile::setPermissions(tools + QStringLiteral("/pdf2swf"), QFile::ReadOwner | QFile::ExeOwner));
    PathForTest path(tools);
    settings->setLastImportedFile(tenPages);
    settings->setRenderEngineType(0);
    const auto dialog = openDialog();
    EXPECT_TRUE(control<QRadioButton>(*dialog, "renderEngineSWF")->isEnabled());
    EXPECT_TRUE(control<QRadioButton>(*dialog, "renderEngineSWF")->isChecked());
    EXPECT_FALSE(control<QLabel>(*dialog, "lblSWFUnavailable")->isVisible());
    clickOK(*dialog);
    // The stored engine 0 is kept this time, where the same setting without a converter ends up as
    // 1.
    EXPECT_EQ(dialog->importParament().iPageFormatIndex(), 0);
}

TEST_F(ImportWindowDelegateTest, StartsFromTheLastChoicesAndKeepsNewOnesOnlyOnOK)
{
    settings->setLastImportedFile(tenPages);
    settings->setImportPageRangeType(1);
    settings->setImportPageRange(QStringLiteral("2-4"));
    settings->setImportQualityLevel(3);
    settings->setImportLinks(0);
    settings->setImportBookmark(1);
    settings->setImportSearch(0);
    settings->setDetectWidePage(2);
    settings->setRenderEngineType(1);
    // Taken before the dialog opens, to be compared with what the dialog shows at the start and
    // with what is stored after Escape.
    const ImportParament before = ImportParament::fromAppSettings(*settings);
    {
        // The block ends this dialog's life before the second one opens, so the second can learn
        // of the first only through the settings.
        const auto dialog = openDialog();
        EXPECT_EQ(control<QLineEdit>(*dialog, "txtImportFile")->text(), tenPages);
        EXPECT_TRUE(control<QRadioButton>(*dialog, "pageRangeCustom")->isChecked());
        EXPECT_EQ(control<QLineEdit>(*dialog, "txtPageRange")->text(), QStringLiteral("2-4"));
        EXPECT_EQ(control<QComboBox>(*dialog, "importQuality")->currentIndex(), 3);
        EXPECT_FALSE(control<QCheckBox>(*dialog, "btnImportLinks")->isChecked());
        EXPECT_TRUE(control<QCheckBox>(*dialog, "btnImportBookMark")->isChecked());
        EXPECT_FALSE(control<QCheckBox>(*dialog, "btnImportSearch")->isChecked());
        EXPECT_TRUE(dialog->importParament() == before);

        // Both clicks change the dialog only. Escape then closes it with closeMode() 0, and the
        // settings must still equal the copy taken before.
        QTest::mouseClick(control<QCheckBox>(*dialog, "btnImportLinks"), Qt::LeftButton);
        QTest::mouseClick(control<QRadioButton>(*dialog, "pageRangeAll"), Qt::LeftButton);
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->closeMode(), 0);
        EXPECT_TRUE(ImportParament::fromAppSettings(*settings) == before) << "Cancel keeps the last choices";
    }
    const auto dialog = openDialog();
    // Search was stored as 0, so one click turns it on. The quality goes from 3 to 0, and both
    // values reach the settings through OK.
    QTest::mouseClick(control<QCheckBox>(*dialog, "btnImportSearch"), Qt::LeftButton);
    control<QComboBox>(*dialog, "importQuality")->setCurrentIndex(0);
    clickOK(*dialog);
    ASSERT_EQ(dialog->closeMode(), 1);
    EXPECT_EQ(settings->importSearch(), 1);
    EXPECT_EQ(settings->importQualityLevel(), 0);
    // The output name comes from the chosen file: "Ten Pages.pdf" without its folder and ending.
    EXPECT_EQ(settings->lastOutputFileName(), QStringLiteral("Ten Pages"));
    // Stored on disk for the next start.
    UserDefaults reread(folder + QStringLiteral("/settings.ini"));
    // Built on a second UserDefaults over the same file, so the values compared here come from
    // disk and not from the objects the dialog used.
    AppSettings later(reread, secrets);
    EXPECT_TRUE(ImportParament::fromAppSettings(later) == dialog->importParament());
}

TEST_F(ImportWindowDelegateTest, FileProblemsShowInPlaceAndKeepOKOff)
{
    const QString notes = fixtures + QStringLiteral("/notes.txt");
    // The content begins like a PDF but the name does not end like one, and the ending alone is
    // enough to refuse it.
    ASSERT_TRUE(TestFiles::write(notes, "%PDF-1.4 not really"));
    const QString damaged = fixtures + QStringLiteral("/damaged.pdf");
    // The reverse case: the ending and the first line fit, but there is no document behind them,
    // so it fails on opening.
    ASSERT_TRUE(TestFiles::write(damaged, "%PDF-1.4\nnothing else"));
    const auto dialog = openDialog();
    auto *ok = control<QPushButton>(*dialog, "btnOK");
    // Only the readable PDF turns OK on. It comes last, so the dialog also has to recover from the
    // four problems before it.
    const struct
    {
        QString path;
        QString info;
        bool okOn;
    } cases[] = {
        {QString(), QStringLiteral("Choose the PDF to import, or drop it on this window."), false},
        {fixtures + QStringLiteral("/gone.pdf"), QStringLiteral("The file \"gone.pdf\" does not exist!"), false},
        {notes, QStringLiteral("Only files ending in \".pdf\" can be imported."), false},
        {damaged, QStringLiteral("The file \"damaged.pdf\" could not be opened!"), false},
        {tenPages, QStringLiteral("Pages: 10"), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // Typed: read once typing pauses.
        typeInto(control<QLineEdit>(*dialog, "txtImportFile"), c.path);
        // Waiting for the message first makes the check of the button meaningful: until the typed
        // path is read, the button still shows the state of the previous one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fileInfo(*dialog) == c.info; }, kWaitMs))
            << qPrintable(fileInfo(*dialog));
        EXPECT_EQ(ok->isEnabled(), c.okOn);
    }
}

TEST_F(ImportWindowDelegateTest, APdfDroppedOnTheWindowIsPreviewed)
{
    // A document installed on the system and not one of the suite's own, so the test needs it to
    // be present on the machine.
    const QString manual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
    const auto dialog = openDialog();
    auto *drop = dialog->findChild<DragFileImport *>();
    ASSERT_NE(drop, nullptr);
    ASSERT_TRUE(DesktopDrop::drop(drop, {manual}));
    EXPECT_EQ(dialog->importFile(), manual);
    auto *preview = control<PDFPreview>(*dialog, "pdfPreview");
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->displayedPage() == 1; }, kWaitMs));
    // The count is taken from the same document by a separate helper instead of a fixed number, so
    // another edition of it still passes.
    EXPECT_EQ(preview->pageCount(), PdfFixtures::pdfinfoPageCount(manual));
    EXPECT_EQ(control<QLabel>(*dialog, "lblRangeInfo")->text(),
              QStringLiteral("All pages (%1)").arg(preview->pageCount()));
    const QString text = fixtures + QStringLiteral("/dropped.txt");
    ASSERT_TRUE(TestFiles::write(text, "some text"));
    // A refused drop must not disturb the file already chosen.
    EXPECT_FALSE(DesktopDrop::drop(drop, {text})) << "only PDFs are taken";
    EXPECT_EQ(dialog->importFile(), manual);
}

TEST_F(ImportWindowDelegateTest, RunGivesTheConfirmedChoiceOrNothing)
{
    // Each pass runs the dialog once from start to end, first cancelled, then confirmed, with a
    // fresh workspace so that an ".info" file can only come from that pass.
    for (const char *answer : {"btnCancel", "btnOK"}) {
        SCOPED_TRACE(answer);
        const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("run-workspace"));
        // Answers the dialog once it runs.
        QTimer answerer;
        // run() does not return until the dialog closes, so the click has to come from a timer
        // firing inside its event loop. The timer keeps firing until the dialog is the active
        // modal widget and visible; earlier ticks do nothing.
        QObject::connect(&answerer, &QTimer::timeout, [&answerer, answer] {
            auto *dialog = qobject_cast<ImportWindowDelegate *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the click, so that no further tick can click again while the dialog
            // is closing.
            answerer.stop();
            QTest::mouseClick(control<QPushButton>(*dialog, answer), Qt::LeftButton);
        });
        answerer.start(20);
        // Takes a parent, a file and a workspace but no settings, so the fixture's own settings
        // play no part here.
        const std::optional<ImportWindowDelegate::Choice> choice =
            ImportWindowDelegate::run(nullptr, tenPages, workspace);
        if (QLatin1String(answer) == QLatin1String("btnCancel")) {
            // Cancel gives an empty optional and leaves no ".info" in the workspace, so a caller
            // can tell it from a confirmed choice by testing the result.
            EXPECT_FALSE(choice);
            EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/.info")));
            continue;
        }
        ASSERT_TRUE(choice);
        EXPECT_EQ(choice->parament.strImportFile(), tenPages);
        EXPECT_TRUE(choice->password.isEmpty());
        EXPECT_EQ(PropertyList::fromFile(workspace + QStringLiteral("/.info")).toMap().value(QStringLiteral("pdf")),
                  tenPages);
    }
}
