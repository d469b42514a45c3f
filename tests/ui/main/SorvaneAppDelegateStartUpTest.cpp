/*
 * Starts the program and checks the state it comes up in: the order of its steps, the new book's
 * template, language and page size, the main window and the work folders. Whatever a start should
 * find, such as saved preferences or a toolbar layout, is stored before the delegate is made,
 * because startUp reads it. The last test joins two starts: choices made in the preferences window
 * of the first run must turn up in the book of the second. Each delegate is shut down before
 * another one starts, as they share the same stored preferences.
 */
#include "ui/main/SorvaneAppDelegate.h"

#include "book/BookSecurity.h"
#include "book/FlashTemplate.h"
#include "core/ToolbarConfigurationFile.h"
#include "platform/AppPaths.h"
#include "ui/main/MainWindow.h"
#include "ui/main/MainWindowFrame.h"
#include "ui/main/PreferencesDelegate.h"
#include "ui/main/PublishCommand.h"
#include "ui/batch/BatchFlashTemplateSettings.h"
#include "ui/features/FlashLanguageWindowController.h"
#include "ui/output/BatchAdvancedSetting.h"

#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {
using SorvaneAppDelegateStartUpItem = PreferencesSettings::Item;

// Compared as a whole list, so a step that is added, dropped or moved fails both the first-run and
// the later-run test. The order carries meaning: "preferences" comes before "template", for
// instance, because the theme preference decides which template is loaded. The four skipped
// programs count as steps too.
const QStringList kStartUpOrder{
    QStringLiteral("security library"),     QStringLiteral("skip flash player"),
    QStringLiteral("settings"),             QStringLiteral("interface language"),
    QStringLiteral("ocr settings"),         QStringLiteral("skip ocr program"),
    QStringLiteral("skip reader application"), QStringLiteral("skip swf snapshot program"),
    QStringLiteral("permission keeper"),
    QStringLiteral("preferences"),          QStringLiteral("leftovers of earlier runs"),
    QStringLiteral("start panel"),          QStringLiteral("main window"),
    QStringLiteral("backup project"),       QStringLiteral("demo pages"),
    QStringLiteral("template"),             QStringLiteral("undo history"),
    QStringLiteral("book language"),        QStringLiteral("preferences to settings"),
    QStringLiteral("work folders"),
    QStringLiteral("page size"),            QStringLiteral("refresh timer"),
    QStringLiteral("resource data"),        QStringLiteral("book security"),
    QStringLiteral("notifications"),        QStringLiteral("preview requested"),
    QStringLiteral("open the start choice"), QStringLiteral("update check"),    QStringLiteral("running"),
};

// The primary screen without the space that panels and docks reserve, which is the area a normal
// window may fill.
QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}
} // namespace

TEST(SorvaneAppDelegateStartUp, FirstRunOpensTheDemoBookWithTheDefaultsInOrder)
{
    // Needed before the delegate exists: a theme, language or window size saved by another test
    // would take the place of the defaults checked here.
    ProgramHome::makeFresh();
    SorvaneAppDelegate delegate;
    delegate.startUp();

    EXPECT_EQ(delegate.startUpSteps(), kStartUpOrder);
    EXPECT_TRUE(delegate.isApplicationRun());
    // Each step this system lacks left exactly one line in the new log.
    for (const char *name : {"flash player", "ocr program", "reader application", "swf snapshot program"})
        EXPECT_EQ(ProgramHome::logLinesContaining(QStringLiteral("Start-up: %1 skipped").arg(QLatin1String(name))), 1) << name;

    const FlashTemplate *tmpl = delegate.flashTemplate();
    // Stops the test here on null, since the checks below read through the pointer.
    ASSERT_NE(tmpl, nullptr);
    // With no theme saved, the template falls back to Neat in Black, the same pair that an
    // unusable theme preference gives.
    EXPECT_EQ(tmpl->tmplName(), QStringLiteral("Neat"));
    EXPECT_EQ(tmpl->styleName(), QStringLiteral("Black"));
    EXPECT_EQ(tmpl->valueOfProperty(QStringLiteral("languageSetting")), QStringLiteral("English"));
    EXPECT_EQ(tmpl->valueOfProperty(QStringLiteral("pageWidth")), QStringLiteral("1080"));
    EXPECT_EQ(tmpl->valueOfProperty(QStringLiteral("pageHeight")), QStringLiteral("1440"));
    ASSERT_NE(BookSecurity::shareInstance(), nullptr);
    EXPECT_EQ(BookSecurity::shareInstance()->securityType(), BookSecurity::NoSecurity);

    // No saved size: the window takes the screen's usable area.
    MainWindow *window = delegate.mainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMaximized());
    EXPECT_EQ(window->mainToolBar()->isVisible(), true);
    EXPECT_EQ(window->toolBarArea(window->mainToolBar()), Qt::TopToolBarArea);

    // The shipped build has no demo images: an empty book.
    ASSERT_NE(delegate.flashPageSource(), nullptr);
    // The expected number is counted in the resource folder instead of written down. A missing or
    // empty folder gives 0 and an empty book; three images would have to give three pages.
    EXPECT_EQ(delegate.flashPageSource()->pages().size(),
              QDir(AppPaths::resourcePath(QStringLiteral("DemoImgs"))).entryList({QStringLiteral("*.jpg")}).size());
    // The page view shows only when there are pages, so the expectation follows the count above.
    EXPECT_EQ(window->isShowingPages(), !delegate.flashPageSource()->pages().isEmpty());

    EXPECT_TRUE(QFileInfo(delegate.downloadCfgWorkspace() + QStringLiteral("/.info")).isFile());
    EXPECT_TRUE(QFileInfo(delegate.changeIconWorkspace()).isDir());
    // Each job needs a folder of its own; with a shared one, clearing up after the first would
    // take the files of the second.
    EXPECT_NE(delegate.downloadCfgWorkspace(), delegate.changeIconWorkspace());
    EXPECT_TRUE(delegate.isRefreshTimerRunning());
    EXPECT_TRUE(delegate.isLoadProject());
    // The start leaves a request for a preview of all parts standing. The build itself begins on a
    // tick of the refresh timer.
    EXPECT_TRUE(delegate.isNeedChagePage());
    EXPECT_EQ(delegate.previewChangeFlag(), SorvaneAppDelegate::allPreviewParts);
    delegate.shutDown();
}

TEST(SorvaneAppDelegateStartUp, LaterRunTakesTheSavedPreferencesAndLayout)
{
    ProgramHome::makeFresh();
    // The width and height come together with isCustomSize set to 1. The first-run test, with no
    // size saved, gets a maximized window instead.
    ProgramHome::savePreferences({{SorvaneAppDelegateStartUpItem::strFlashTheme, QStringLiteral("Neat#Blue")},
                                  {SorvaneAppDelegateStartUpItem::strFlashLanguage, QStringLiteral("Deutsch")},
                                  {SorvaneAppDelegateStartUpItem::isCustomSize, 1},
                                  {SorvaneAppDelegateStartUpItem::iWindowWidth, 960},
                                  {SorvaneAppDelegateStartUpItem::iWindowHeight, 640}});
    {
        // The layout a previous run left: the toolbar on the left.
        MainWindow previous;
        // The toolbar already belongs to this window, so adding it again moves it from the top to
        // the left and makes no second one.
        previous.addToolBar(Qt::LeftToolBarArea, previous.mainToolBar());
        // Writes the layout out while the window still exists. The block then destroys the window
        // before the delegate builds its own from the saved layout.
        previous.saveToolbarConfiguration();
    }
    SorvaneAppDelegate delegate;
    delegate.startUp();

    // Saved preferences change what the steps load, not which steps run or in what order.
    EXPECT_EQ(delegate.startUpSteps(), kStartUpOrder);
    EXPECT_EQ(delegate.flashTemplate()->styleName(), QStringLiteral("Blue"));
    EXPECT_EQ(delegate.flashTemplate()->valueOfProperty(QStringLiteral("languageSetting")), QStringLiteral("Deutsch"));
    MainWindow *window = delegate.mainWindow();
    EXPECT_EQ(window->toolBarArea(window->mainToolBar()), Qt::LeftToolBarArea);
    EXPECT_FALSE(window->isMaximized());
    // The rectangle is worked out from the current screen by mainWindowFrame, so the check holds
    // on screens of different sizes, also where 960 by 640 needs adjusting.
    EXPECT_EQ(window->geometry(), mainWindowFrame(availableArea(), QSize(960, 640)));
    delegate.shutDown();
}

// The preference counts only if it has exactly two parts around one "#" and names an installed
// template. Otherwise both parts are dropped: "Removed#White" gives Neat in Black, not Neat in
// White.
TEST(SorvaneAppDelegateStartUp, TemplateComesFromTheThemePreferenceOrFallsBackToNeatBlack)
{
    struct Case
    {
        const char *theme;
        const char *style;
    };
    const Case cases[] = {
        {"Neat#White", "White"},
        {"Neat", "Black"},           // no style part
        {"Neat#White#Extra", "Black"}, // three parts
        {"Removed#White", "Black"},  // a template that is not installed
    };
    for (const Case &row : cases) {
        // Run for each row, so that nothing the row before saved at its shut-down can reach the
        // next start.
        ProgramHome::makeFresh();
        ProgramHome::savePreferences({{SorvaneAppDelegateStartUpItem::strFlashTheme, QString::fromLatin1(row.theme)}});
        SorvaneAppDelegate delegate;
        delegate.startUp();
        // The name is Neat in all four rows, so it is the style that tells them apart: White only
        // where the preference was taken, Black where the start fell back.
        EXPECT_EQ(delegate.flashTemplate()->tmplName(), QStringLiteral("Neat")) << row.theme;
        EXPECT_EQ(delegate.flashTemplate()->styleName(), QString::fromLatin1(row.style)) << row.theme;
        delegate.shutDown();
    }
}

TEST(SorvaneAppDelegateStartUp, WindowTitleNamesTheProductAndVersion)
{
    SorvaneAppDelegate delegate;
    delegate.startUp();
    // The version is asked from the program, so a new release does not break the check.
    EXPECT_EQ(delegate.mainWindow()->windowTitle(), QStringLiteral("Sorvane Studio - ") + AppPaths::version());
    delegate.shutDown();
}

TEST(SorvaneAppDelegateStartUp, ANewBookTakesWhatThePreferencesWindowChose)
{
    ProgramHome::makeFresh();
    {
        // The inner block ends the first run completely, its delegate destroyed, before the second
        // run starts on the same stored preferences.
        SorvaneAppDelegate delegate;
        ASSERT_TRUE(delegate.startUp());
        delegate.mainWindow()->show();
        // The user chooses the new books' languages, theme and keywords, and
        // lets the preferences lead.
        whenShown<PreferencesDelegate>([](PreferencesDelegate &window) {
            // Clicks like a user, so a hidden or disabled button counts as a failure. ADD_FAILURE
            // records it and lets the remaining steps go on, which still gives the window its
            // chance to be closed.
            const auto clickShown = [&window](const char *name) {
                auto *button = window.findChild<QAbstractButton *>(QLatin1String(name));
                if (button && button->isVisible() && button->isEnabled())
                    QTest::mouseClick(button, Qt::LeftButton);
                else
                    ADD_FAILURE() << name << " is not shown";
            };
            // The pane comes first, because clickShown refuses buttons on a pane that is not
            // showing.
            window.showPane(QStringLiteral("General"));
            window.findChild<QCheckBox *>(QStringLiteral("btnPriorityPreferences"))->setChecked(true);
            // What to do in the editor is arranged before the click that opens it, since the click
            // may not return until the editor has closed. The two windows below follow the same
            // order.
            whenShown<FlashLanguageWindowController>([](FlashLanguageWindowController &editor) {
                editor.setCheckedLanguageValues(QStringLiteral("German"));
                editor.accept();
            });
            clickShown("btnFlashLanguage");
            whenShown<BatchFlashTemplateSettings>([](BatchFlashTemplateSettings &picker) {
                // The template is chosen before the theme, as the list then has to offer the
                // themes of Shelf for Forest to be found in it.
                picker.prepairToTmpl(QStringLiteral("Shelf"));
                auto *themes = picker.findChild<QListView *>(QStringLiteral("iImgBrowserView"));
                // The theme is found by its text, not by a fixed row. If Forest were missing,
                // nothing would be selected here and the style check after the second start would
                // fail.
                for (int row = 0; row < themes->model()->rowCount(); ++row) {
                    if (themes->model()->index(row, 0).data().toString() == QLatin1String("Forest"))
                        themes->setCurrentIndex(themes->model()->index(row, 0));
                }
                picker.onOK();
            });
            clickShown("btnFlashTemplate");
            window.showPane(QStringLiteral("Output"));
            whenShown<BatchAdvancedSetting>([](BatchAdvancedSetting &dialog) {
                dialog.txtPageWords()->setText(QStringLiteral("birds, moors"));
                QTest::mouseClick(dialog.buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            });
            clickShown("btnAdvanced");
            // Comes last, after the three smaller windows have closed, and accepts the preferences
            // with all the choices in them.
            clickShown("btnOK");
        });
        // Sets the whole chain going: everything above was only arranged, and runs once this
        // action brings the preferences window up.
        delegate.mainWindow()->preferencesAction()->trigger();
        // The next book to be published starts with the keywords.
        EXPECT_EQ(PublishCommand::paramentFromSettings().strKeywords(), QStringLiteral("birds, moors"));
        delegate.shutDown();
    }
    // The next start makes its new book with the chosen theme and languages.
    SorvaneAppDelegate delegate;
    // No fresh home is made between the two runs, so this start finds what the first one stored.
    ASSERT_TRUE(delegate.startUp());
    EXPECT_EQ(delegate.flashTemplate()->tmplName(), QStringLiteral("Shelf"));
    EXPECT_EQ(delegate.flashTemplate()->styleName(), QStringLiteral("Forest"));
    const QString languages = delegate.flashTemplate()->valueOfProperty(QStringLiteral("languageSetting"));
    // The value is a list separated by semicolons and may name other languages too. Splitting it
    // finds German as a whole entry, not as a piece of a longer name.
    EXPECT_TRUE(languages.split(QLatin1Char(';')).contains(QStringLiteral("German"))) << qPrintable(languages);
    // The book must take the stored list exactly as it is, with the same entries in the same
    // order.
    EXPECT_EQ(languages, PreferencesSettings::shareInstance().strFlashLanguage());
    // Asked once more after the restart, which shows that the keywords were stored and not just
    // kept in memory.
    EXPECT_EQ(PublishCommand::paramentFromSettings().strKeywords(), QStringLiteral("birds, moors"));
    delegate.shutDown();
}
