// The advanced settings sheet: the number filter of the window size, the
// window size each kind stores, the panes and controls of each kind, the
// icon it shows, and the values it stores.
#include "ui/output/BatchAdvancedSetting.h"

#include "book/ConvertParament.h"
#include "core/AppSettings.h"
#include "output/AppWindowSize.h"
#include "output/BookProgramIcon.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// The sheet for `kind` on `para`, shown as its opener shows it.
std::unique_ptr<BatchAdvancedSetting> shownSheet(ConvertParament &para, int kind)
{
    // The sheet works on the caller's `para` and OK writes into it, so `para` has to outlive the
    // returned sheet.
    auto sheet = std::make_unique<BatchAdvancedSetting>(para);
    // The kind is set before loading because it decides how the stored values are read:
    // "FULLSCREEN" selects full screen for a program but the largest window for an application.
    sheet->setOutputType(kind);
    sheet->loadFromParament();
    sheet->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get()));
    return sheet;
}

// A failed ASSERT in here only leaves this helper, not the calling test, which then runs on to its
// own expectations with the sheet still open.
void clickOK(BatchAdvancedSetting &sheet)
{
    QPushButton *ok = sheet.buttons()->button(QDialogButtonBox::Ok);
    ASSERT_TRUE(ok->isVisible() && ok->isEnabled());
    QTest::mouseClick(ok, Qt::LeftButton);
}

// Sends real key presses, so the field's handling of typed input takes part, which setText() could
// bypass. Selecting everything first lets the first key replace the old text; an empty `text`
// sends no key and leaves the field as it was.
void typeInto(QLineEdit *field, const QString &text)
{
    ASSERT_TRUE(field->isVisible() && field->isEnabled());
    field->selectAll();
    QTest::keyClicks(field, text);
}

QImage shownIcon(const BatchAdvancedSetting &sheet)
{
    return sheet.btnIcon()->icon().pixmap(QSize(64, 64)).toImage();
}

// Sends the expected picture through the same icon and the same 64 by 64 request as shownIcon(),
// so that scaling and format conversion affect both sides alike and the images can be compared
// exactly. QIcon does not enlarge a pixmap, so the 40 by 40 picture from pngIcon() stays small on
// both sides.
QImage asShown(const QImage &icon)
{
    return QIcon(QPixmap::fromImage(icon)).pixmap(QSize(64, 64)).toImage();
}

// Returns an empty path when the picture could not be saved, which the caller has to check.
QString pngIcon()
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("icons")) + QStringLiteral("/logo.png");
    QImage picture(40, 40, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is saved.
    picture.fill(QColor(30, 90, 200));
    return picture.save(path) ? path : QString();
}
} // namespace

TEST(AdvancedSetting, WindowSizeFieldsHoldWholeNumbersWithoutSign)
{
    // Digits are kept and everything else is dropped: "-12" loses its sign and "12px" its unit,
    // both giving "12". Where no digit is left, as with "abc" and the empty text, the result is
    // "0" rather than an empty field.
    const struct
    {
        const char *typed;
        const char *kept;
    } cases[] = {{"-12", "12"}, {"abc", "0"}, {"12px", "12"}, {"800", "800"}, {"", "0"}};
    for (const auto &c : cases)
        EXPECT_EQ(AdvancedSetting::CheckInputNumber(QString::fromLatin1(c.typed)), QString::fromLatin1(c.kept)) << c.typed;

    ConvertParament para;
    BatchAdvancedSetting sheet(para);
    // The second half checks the same filter inside the live field, and that only the custom
    // choice makes the two fields editable.
    sheet.setOutputType(ConvertParament::MacApplication);
    sheet.loadFromParament();
    sheet.show();
    sheet.windowSizeItems()->button(AppWindowSize::CustomSize)->click();
    ASSERT_TRUE(sheet.txtWindowWidth()->isEnabled());
    ASSERT_TRUE(sheet.txtWindowHeight()->isEnabled());
    sheet.txtWindowWidth()->clear();
    // The keys arrive one by one in an emptied field, so the filter has to cope with a lone minus
    // sign before any digit has been typed.
    QTest::keyClicks(sheet.txtWindowWidth(), QStringLiteral("-12"));
    EXPECT_EQ(sheet.txtWindowWidth()->text(), QStringLiteral("12"));
    sheet.windowSizeItems()->button(AppWindowSize::LargestWindow)->click();
    EXPECT_FALSE(sheet.txtWindowWidth()->isEnabled());
    EXPECT_FALSE(sheet.txtWindowHeight()->isEnabled());
}

// What OK stores is the text the batch engine takes ("," failed every row).
TEST(AdvancedSetting, OKStoresTheChosenWindowSizeAsItsText)
{
    // One row for each kind and choice. `width` and `height` are typed only for the custom size
    // and stay empty otherwise; `stored` is the exact text expected in the parameters after OK.
    struct Case
    {
        const char *what;
        int kind;
        int choice;
        const char *width;
        const char *height;
        const char *stored;
    };
    const Case cases[] = {
        {"application, largest window", ConvertParament::MacApplication, AppWindowSize::LargestWindow, "", "", "MAX"},
        {"application, 1024 by 768", ConvertParament::MacApplication, AppWindowSize::CustomSize, "1024", "768",
         "CUSTOM:1024,768"},
        {"program, largest window", ConvertParament::WindowsExecutable, AppWindowSize::LargestWindow, "", "", "MAX"},
        {"program, full screen", ConvertParament::WindowsExecutable, AppWindowSize::FullScreen, "", "", "FULLSCREEN"},
        {"program, 1024 by 768", ConvertParament::WindowsExecutable, AppWindowSize::CustomSize, "1024", "768",
         "CUSTOM:1024,768"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ConvertParament para;
        // Both sizes start from a value that no row expects, so the test notices when OK stores
        // nothing as well as when it writes to the field of the other kind.
        para.setStrAppSize(QStringLiteral("CUSTOM:640,480"));
        para.setStrExeSize(QStringLiteral("CUSTOM:640,480"));
        const auto sheet = shownSheet(para, c.kind);
        // The buttons carry the AppWindowSize values as their ids in the group, which is why a
        // choice can be used directly to look one up.
        QAbstractButton *radio = sheet->windowSizeItems()->button(c.choice);
        ASSERT_TRUE(radio->isVisible() && radio->isEnabled());
        QTest::mouseClick(radio, Qt::LeftButton);
        // The fields can only be typed into after the custom button has been clicked, since
        // typeInto() requires them to be enabled. With 1024 and 768 typed, the stored text becomes
        // "CUSTOM:1024,768".
        if (c.choice == AppWindowSize::CustomSize) {
            typeInto(sheet->txtWindowWidth(), QString::fromLatin1(c.width));
            typeInto(sheet->txtWindowHeight(), QString::fromLatin1(c.height));
        } else {
            EXPECT_FALSE(sheet->txtWindowWidth()->isEnabled());
        }
        clickOK(*sheet);
        // closeMode() is 1 after OK and 0 after Cancel.
        EXPECT_EQ(sheet->closeMode(), 1);
        EXPECT_EQ(c.kind == ConvertParament::MacApplication ? para.strAppSize() : para.strExeSize(),
                  QString::fromLatin1(c.stored));
        // The other kind's size stays as it was.
        EXPECT_EQ(c.kind == ConvertParament::MacApplication ? para.strExeSize() : para.strAppSize(),
                  QStringLiteral("CUSTOM:640,480"));
    }
}

TEST(AdvancedSetting, AStoredSizeChoosesItsButtonAndFields)
{
    // Without a usable custom size the fields show the size of the primary screen, which differs
    // between machines and is therefore read at run time.
    const QSize screen = QGuiApplication::primaryScreen()->size();
    const QString screenWidth = QString::number(screen.width());
    const QString screenHeight = QString::number(screen.height());
    struct Case
    {
        const char *stored;
        int kind;
        int choice;
        QString width;
        QString height;
        bool fieldsEnabled;
    };
    // "CUSTOM:800,600" fills and enables both fields. "CUSTOM:800" has no height: the custom
    // button is still chosen, but the 800 is dropped too, and both fields show the screen size and
    // stay disabled. An empty text counts as the largest window.
    const Case cases[] = {
        {"CUSTOM:800,600", ConvertParament::MacApplication, AppWindowSize::CustomSize, QStringLiteral("800"),
         QStringLiteral("600"), true},
        {"CUSTOM:800", ConvertParament::MacApplication, AppWindowSize::CustomSize, screenWidth, screenHeight, false},
        {"MAX", ConvertParament::MacApplication, AppWindowSize::LargestWindow, screenWidth, screenHeight, false},
        {"", ConvertParament::WindowsExecutable, AppWindowSize::LargestWindow, screenWidth, screenHeight, false},
        {"FULLSCREEN", ConvertParament::WindowsExecutable, AppWindowSize::FullScreen, screenWidth, screenHeight, false},
        // An application offers no full screen: the largest window stands in.
        {"FULLSCREEN", ConvertParament::MacApplication, AppWindowSize::LargestWindow, screenWidth, screenHeight, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " kind " << c.kind);
        ConvertParament para;
        // Both kinds get the same text, so a difference between rows with equal text, such as the
        // two with "FULLSCREEN", comes from the kind alone.
        para.setStrAppSize(QString::fromLatin1(c.stored));
        para.setStrExeSize(QString::fromLatin1(c.stored));
        const auto sheet = shownSheet(para, c.kind);
        EXPECT_EQ(sheet->windowSizeItems()->checkedId(), c.choice);
        EXPECT_EQ(sheet->txtWindowWidth()->text(), c.width);
        EXPECT_EQ(sheet->txtWindowHeight()->text(), c.height);
        EXPECT_EQ(sheet->txtWindowWidth()->isEnabled(), c.fieldsEnabled);
        EXPECT_EQ(sheet->txtWindowHeight()->isEnabled(), c.fieldsEnabled);
    }

    // OK on an application that had full screen stored keeps the largest window.
    ConvertParament para;
    // The replacement is not only shown: OK writes the button that is selected, so the stored
    // "FULLSCREEN" becomes "MAX" even though the user touched nothing.
    para.setStrAppSize(QStringLiteral("FULLSCREEN"));
    const auto sheet = shownSheet(para, ConvertParament::MacApplication);
    clickOK(*sheet);
    EXPECT_EQ(para.strAppSize(), QStringLiteral("MAX"));
}

TEST(AdvancedSetting, EachKindShowsItsOwnPanesAndControls)
{
    // `application`, `password` and `indexPage` say which of the three panes is visible.
    // `versionAndCloseMode` and `fullScreen` concern controls that differ between the two
    // application kinds and are compared only for those.
    struct Case
    {
        int kind;
        const char *tab;
        bool application;
        bool password;
        bool indexPage;
        bool versionAndCloseMode;
        bool fullScreen;
        QStringList iconTypes;
    };
    // Lists are compared element by element, so the order counts here. It is not the order of the
    // tooltip checked at the end of this test, which begins with ico.
    const QStringList pictures = {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                  QStringLiteral("gif"), QStringLiteral("png"), QStringLiteral("ico")};
    // The sealed book is the only kind with two panes, password and index page. The last three
    // kinds share one title and one layout, and the kinds without an icon expect an empty list of
    // file types.
    const Case cases[] = {
        {ConvertParament::WindowsExecutable, "Exe Advanced Setting", true, false, false, false, true, pictures},
        {ConvertParament::MacApplication, "App Advanced Setting", true, false, false, true, false,
         {QStringLiteral("icns")}},
        {ConvertParament::SealedOfflineBook, "Offline book Advanced Setting", false, true, true, false, false, {}},
        {ConvertParament::HtmlFolder, "Html Advanced Setting", false, false, true, false, false, {}},
        {ConvertParament::Html5Book, "Html Advanced Setting", false, false, true, false, false, {}},
        {ConvertParament::ZipArchive, "Html Advanced Setting", false, false, true, false, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tab);
        ConvertParament para;
        const auto sheet = shownSheet(para, c.kind);
        // Fatal, because the title is then read from tab 0. A single tab also means that the pages
        // of the other kinds are gone, not merely unselected.
        ASSERT_EQ(sheet->tabAdvanced()->count(), 1);
        EXPECT_EQ(sheet->tabAdvanced()->tabText(0), QString::fromLatin1(c.tab));
        EXPECT_EQ(sheet->appView()->isVisible(), c.application);
        EXPECT_EQ(sheet->sdappView()->isVisible(), c.password);
        EXPECT_EQ(sheet->htmlView()->isVisible(), c.indexPage);
        EXPECT_EQ(sheet->iconFileTypes(), c.iconTypes);
        // The remaining checks concern the window and icon controls, which the kinds without the
        // application pane do not offer.
        if (!c.application)
            continue;
        // The list type is spelled out because the pointers have different widget classes, from
        // which a plain braced list could not deduce a common type.
        for (QWidget *control : std::initializer_list<QWidget *>{sheet->lblVersion(), sheet->txtAppVersion(),
                                                                 sheet->lblIdentifier(), sheet->txtAppIdentifier(),
                                                                 sheet->btnCloseMode()}) {
            EXPECT_EQ(control->isVisible(), c.versionAndCloseMode) << control->objectName().toStdString();
            EXPECT_EQ(control->isEnabled(), c.versionAndCloseMode) << control->objectName().toStdString();
        }
        // Full screen is offered to the Windows program only; for the Mac application the button
        // still exists in the group but is hidden and disabled.
        QAbstractButton *fullScreen = sheet->windowSizeItems()->button(AppWindowSize::FullScreen);
        EXPECT_EQ(fullScreen->isVisible(), c.fullScreen);
        EXPECT_EQ(fullScreen->isEnabled(), c.fullScreen);
        EXPECT_TRUE(sheet->btnIcon()->isVisible() && sheet->btnIcon()->isEnabled());
    }
    // The remaining texts belong to one kind each, so they are checked outside the table, with two
    // sheets on the same parameters.
    ConvertParament para;
    const auto program = shownSheet(para, ConvertParament::WindowsExecutable);
    EXPECT_EQ(program->boxAppInfo()->title(), QStringLiteral("Exe Window Info"));
    EXPECT_EQ(program->btnIcon()->toolTip(), QStringLiteral("support *.ico,*.bmp,*.jpg,*.jpeg,*.gif,*.png"));
    const auto application = shownSheet(para, ConvertParament::MacApplication);
    EXPECT_EQ(application->btnIcon()->toolTip(),
              QStringLiteral("support *.icns,the other picture type, use \"Icon Composer\" convert it first!"));
}

TEST(AdvancedSetting, TheIconShownIsTheOneTheBookWillHave)
{
    const QString png = pngIcon();
    ASSERT_FALSE(png.isEmpty());

    // A program without an icon of its own shows the book program's, and OK keeps none chosen.
    ConvertParament para;
    const auto program = shownSheet(para, ConvertParament::WindowsExecutable);
    const QImage programIcon = BookProgramIcon::defaultIcon(ConvertParament::WindowsExecutable);
    // The default icon comes from the built book program and is null without it. Skipping returns
    // from the whole test, so the picture and bundle checks below do not run either.
    if (programIcon.isNull())
        GTEST_SKIP() << "the Windows book program was not built (mingw-w64 missing)";
    EXPECT_EQ(shownIcon(*program), asShown(programIcon));
    clickOK(*program);
    EXPECT_TRUE(para.strExeIconFile().isEmpty());

    // A picture of the program is shown as it is.
    para.setStrExeIconFile(png);
    const auto withPicture = shownSheet(para, ConvertParament::WindowsExecutable);
    EXPECT_EQ(shownIcon(*withPicture), asShown(QImage(png)));

    // An application takes only an icns file: a PNG shows the bundle's own icon.
    para.setStrAppIconFile(png);
    const auto application = shownSheet(para, ConvertParament::MacApplication);
    const QImage bundleIcon = BookProgramIcon::defaultIcon(ConvertParament::MacApplication);
    // A null image would compare equal to an empty icon and let the next line pass without showing
    // anything.
    ASSERT_FALSE(bundleIcon.isNull());
    EXPECT_EQ(shownIcon(*application), asShown(bundleIcon));
}

TEST(AdvancedSetting, TheApplicationsFieldsStartFromTheirDefaultsAndTheCloseModeIsStored)
{
    ConvertParament para;
    // The three texts are emptied so that the sheet has to fill in its own defaults, and a quit
    // mode of 0 stands for neither of the two values that OK stores.
    para.setStrTitle(QString());
    para.setStrAppVersion(QString());
    para.setStrAppIdentifier(QString());
    para.setIAppQuitMode(0);
    {
        const auto sheet = shownSheet(para, ConvertParament::MacApplication);
        EXPECT_EQ(sheet->txtAppTitle()->text(), QStringLiteral("Demo"));
        EXPECT_EQ(sheet->txtAppVersion()->text(), QStringLiteral("1.0"));
        EXPECT_EQ(sheet->txtAppIdentifier()->text(), AppSettings::defaultIdentifierName());
        EXPECT_FALSE(sheet->btnCloseMode()->isChecked());
        // Title and version are replaced, while the identifier is left alone to show that OK also
        // stores a default the user never edited.
        typeInto(sheet->txtAppTitle(), QStringLiteral("Field guide"));
        typeInto(sheet->txtAppVersion(), QStringLiteral("2.1"));
        clickOK(*sheet);
    }
    EXPECT_EQ(para.strTitle(), QStringLiteral("Field guide"));
    EXPECT_EQ(para.strAppVersion(), QStringLiteral("2.1"));
    EXPECT_EQ(para.strAppIdentifier(), AppSettings::defaultIdentifierName());
    EXPECT_EQ(para.iAppQuitMode(), 1) << "box off: the window hides";
    {
        const auto sheet = shownSheet(para, ConvertParament::MacApplication);
        // Clicked near the left edge to hit the box itself, since the centre of the widget may lie
        // beyond its label.
        QTest::mouseClick(sheet->btnCloseMode(), Qt::LeftButton, {}, QPoint(4, sheet->btnCloseMode()->height() / 2));
        ASSERT_TRUE(sheet->btnCloseMode()->isChecked());
        clickOK(*sheet);
    }
    EXPECT_EQ(para.iAppQuitMode(), 2) << "box on: the application quits with its window";
    // A third sheet on the same parameters closes the circle: the stored 2 comes back as a ticked
    // box.
    const auto again = shownSheet(para, ConvertParament::MacApplication);
    EXPECT_TRUE(again->btnCloseMode()->isChecked());
}

// The sheet is never shown here. Cancel and OK are called directly and the fields filled with
// setText(), so this covers the way from fields to parameters without depending on visibility or
// on a kind being set.
TEST(AdvancedSetting, OKStoresTheIndexPageSettingsAndCancelLeavesThem)
{
    ConvertParament para;
    para.setStrTitle(QStringLiteral("Old title"));
    para.setStrKeywords(QStringLiteral("old"));
    {
        BatchAdvancedSetting sheet(para);
        sheet.loadFromParament();
        EXPECT_EQ(sheet.txtPageTitle()->text(), QStringLiteral("Old title"));
        sheet.txtPageTitle()->setText(QStringLiteral("Changed"));
        // The field already holds "Changed" at this point, so the old title found afterwards shows
        // that edits stay in the sheet until OK.
        sheet.onCancel();
        EXPECT_EQ(sheet.closeMode(), 0);
    }
    EXPECT_EQ(para.strTitle(), QStringLiteral("Old title"));
    BatchAdvancedSetting sheet(para);
    sheet.loadFromParament();
    sheet.txtPageTitle()->setText(QStringLiteral("New title"));
    sheet.txtPageWords()->setText(QStringLiteral("flip, book"));
    sheet.txtPageDescription()->setText(QStringLiteral("A manual"));
    // Markup goes in as plain text and has to come out unchanged, comment signs included.
    sheet.txtScriptInput()->setPlainText(QStringLiteral("<!-- counter -->"));
    sheet.onOK();
    EXPECT_EQ(sheet.closeMode(), 1);
    EXPECT_EQ(para.strTitle(), QStringLiteral("New title"));
    EXPECT_EQ(para.strKeywords(), QStringLiteral("flip, book"));
    EXPECT_EQ(para.strDecription(), QStringLiteral("A manual"));
    EXPECT_EQ(para.strScripts(), QStringLiteral("<!-- counter -->"));
}

// Two defaults behave differently. The script is written into the parameters without OK, so it
// remains after Cancel, while the title "Demo" is only put into the field and the stored title
// stays empty.
TEST(AdvancedSetting, AMissingScriptGetsItsDefaultEvenWhenCancelled)
{
    ConvertParament para;
    para.setStrScripts(QString());
    para.setStrTitle(QString());
    const auto sheet = shownSheet(para, ConvertParament::HtmlFolder);
    EXPECT_EQ(sheet->txtPageTitle()->text(), QStringLiteral("Demo"));
    // The text is compared in full, line breaks included, first in the field and then in the
    // parameters.
    const QString script = QStringLiteral("<script type=text/javascript>\n//put your javascript code below\n</script>");
    EXPECT_EQ(sheet->txtScriptInput()->toPlainText(), script);
    QTest::mouseClick(sheet->buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_EQ(sheet->closeMode(), 0);
    EXPECT_EQ(para.strScripts(), script);
    EXPECT_TRUE(para.strTitle().isEmpty());
}
