// The background and theme tabs of a started program: applying entries by
// double click (Return), a picture of the user's own, removing only the
// user's entries, and themes imported while the program runs.
#include "ui/main/BackgroundThemeTabs.h"

#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/galleries/OnlineWebView.h"
#include "ui/main/CatalogueSettingView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindow.h"
#include "ui/main/TemplateCommands.h"

#include "support/ShownProgramTest.h"
#include "support/ShownToolTip.h"
#include "support/WhenShown.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QImage>
#include <QListView>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Runs against the whole started program, so the tests reach the tabs, the main window and the
// book's FlashTemplate through the same `m_delegate`.
class BackgroundThemeTabsTest : public ShownProgramTest
{
protected:
    void SetUp() override { startShownProgram(); }

    BackgroundThemeTabs &tabs() { return *m_delegate.backgroundThemeTabs(); }

    // Gives the first entry with that name, or -1. The callers use the result as a row of the
    // view's item model too, so the entry list and that model must keep the same order.
    static int rowNamed(const CatalogueSettingView &view, const QString &name)
    {
        const QList<BackgroundItem> entries = view.imageList();
        for (int row = 0; row < entries.size(); ++row) {
            if (entries.at(row).bgName() == name)
                return row;
        }
        return -1;
    }

    // A double click applies; Return on the current entry does the same.
    static void apply(CatalogueSettingView &view, int row)
    {
        // A missing entry (-1) is reported here, but the ASSERT only returns from this helper and
        // the calling test goes on.
        ASSERT_GE(row, 0);
        view.imageView()->setCurrentIndex(view.imageView()->model()->index(row, 0));
        // The signal is emitted by hand, so the test does not depend on click timing or on the
        // platform's activation setting. The current index must be set first because it is the
        // argument.
        emit view.imageView()->activated(view.imageView()->currentIndex());
    }

    // The background as the book stores it: a path, or an empty string when none is applied.
    QString background() const { return m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("mainbgImgUrl")); }

    // Brings the main window's tab `identifier` to the front, as a click on its header does.
    void showTab(const QString &identifier)
    {
        // An identifier that no tab has leaves the selection alone. The tests switch tabs before
        // they click a button or ask for a tip, because a page behind another one is not visible.
        MainTabView *tabs = m_delegate.mainWindow()->tabView();
        for (int index = 0; index < tabs->itemCount(); ++index) {
            if (tabs->item(index)->identifier() == identifier)
                tabs->selectItem(index);
        }
    }

    static QString tipOf(CatalogueSettingView &view, const QString &name)
    {
        const int row = rowNamed(view, name);
        // For a missing entry the result is a readable text such as "(no entry Dawn)", so the
        // comparison in the test fails with the cause in its message.
        return row < 0 ? QStringLiteral("(no entry %1)").arg(name)
                       : shownToolTip(*view.imageView(), view.imageView()->model()->index(row, 0));
    }
};
} // namespace

TEST_F(BackgroundThemeTabsTest, BackgroundsApplyByDoubleClickAndTheFirstEntryTakesThemAway)
{
    MainTabView *tabView = m_delegate.mainWindow()->tabView();
    ASSERT_NE(tabView->itemWithIdentifier(QStringLiteral("background")), nullptr);
    ASSERT_NE(tabView->itemWithIdentifier(QStringLiteral("theme")), nullptr);
    CatalogueSettingView &view = *tabs().backgroundSettingView();
    // The none entry, then the shipped pictures (at least the eight drawn ones).
    EXPECT_GE(view.imageList().size(), 9);

    apply(view, rowNamed(view, QStringLiteral("Harbour")));
    // Only the end of the path is compared, since the folder in front depends on where the
    // resources are.
    EXPECT_TRUE(background().endsWith(QStringLiteral("/Background/Harbour.png"))) << qPrintable(background());
    // Applying does not move the view's own selected item index to Harbour's row; it is 0
    // afterwards.
    EXPECT_EQ(view.selectedItemIndex(), 0);
    // Row 0 is the none entry, and applying it stores an empty path instead of a picture.
    apply(view, 0);
    EXPECT_EQ(background(), QString());

    const QString own = TestEnvironment::makeScratchFolder(QStringLiteral("own")) + QStringLiteral("/own.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(own));
    // Counted before the choice, so that an entry added by `onCustomBackground` would show as a
    // difference.
    const qsizetype listed = view.imageList().size();
    // The chooser takes the place of a file dialog. It captures `own` by reference, so `own` has
    // to be alive when `onCustomBackground` runs.
    tabs().setPictureChooser([&] { return own; });
    tabs().onCustomBackground();
    EXPECT_EQ(background(), own);
    EXPECT_EQ(view.imageList().size(), listed) << "the picture is not copied into the catalogue";
}

TEST_F(BackgroundThemeTabsTest, OnlyTheUsersBackgroundsAreRemoved)
{
    // A picture counts as the user's by lying below the user's resource path. It is listed under
    // its base name, so "mine.png" becomes the entry "mine".
    const QString mine = AppUtility::userAppResourcePath() + QStringLiteral("/Background/mine.png");
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(mine).path()));
    ASSERT_TRUE(picture.save(mine));
    // The file was written after the program started, so the catalogue has to be read again before
    // the entry can be found.
    tabs().reloadBackgrounds();
    CatalogueSettingView &view = *tabs().backgroundSettingView();
    QItemSelectionModel *selection = view.imageView()->selectionModel();
    const QAbstractItemModel *model = view.imageView()->model();

    // ClearAndSelect starts a new selection with a shipped picture alone. The plain Select further
    // down then adds "mine" to it, which gives a mixed selection; one removable entry in it is
    // enough to enable the button.
    selection->select(model->index(rowNamed(view, QStringLiteral("Dawn")), 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_FALSE(view.btnRemove()->isEnabled()) << "shipped only";
    selection->select(model->index(rowNamed(view, QStringLiteral("mine")), 0), QItemSelectionModel::Select);
    EXPECT_TRUE(view.btnRemove()->isEnabled());

    // Refusing the question must leave the file in place. The selection is not touched in between,
    // so the second call, answered with yes, works on the same two entries.
    LogAlert::setTestAnswers({false});
    tabs().onRemoveBackgrounds();
    EXPECT_TRUE(QFileInfo::exists(mine));
    LogAlert::setTestAnswers({true});
    tabs().onRemoveBackgrounds();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(rowNamed(view, QStringLiteral("mine")), -1);
    // Dawn was selected together with "mine" and is still listed, so the removal passes over
    // shipped entries.
    EXPECT_GE(rowNamed(view, QStringLiteral("Dawn")), 0);
}

TEST_F(BackgroundThemeTabsTest, AThemeLoadsItsTemplateAndImportedThemesAreListed)
{
    CatalogueSettingView &view = *tabs().themeSettingView();
    ASSERT_GE(view.imageList().size(), 9);
    // A theme's entry is named after its template and style: "Shelf - Forest" loads the template
    // "Shelf" with the style "Forest".
    apply(view, rowNamed(view, QStringLiteral("Shelf - Forest")));
    EXPECT_EQ(m_delegate.flashTemplate()->tmplName(), QStringLiteral("Shelf"));
    EXPECT_EQ(m_delegate.flashTemplate()->styleName(), QStringLiteral("Forest"));
    EXPECT_EQ(m_delegate.mainWindow()->selectTemplateAction()->iconText(), QStringLiteral("Shelf"));

    // Exported and imported again, the look is a theme of the user's, which can be removed.
    const QString package = TestEnvironment::makeScratchFolder(QStringLiteral("thm")) + QStringLiteral("/Evening.thm");
    // Both choosers hand out the same path, so the import reads exactly what the export wrote. The
    // open chooser returns a list, as several packages can be chosen at once.
    TemplateCommands &commands = *m_delegate.templateCommands();
    commands.setSaveChooser([&] { return package; });
    commands.setOpenChooser([&] { return QStringList{package}; });
    commands.onExportTheme();
    commands.onImportThem();
    // The imported entry takes its template from the look applied above and its style from the
    // file's base name: "Shelf" and "Evening.thm" give "Shelf - Evening".
    const int row = rowNamed(view, QStringLiteral("Shelf - Evening"));
    ASSERT_GE(row, 0);
    view.imageView()->selectionModel()->select(view.imageView()->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    EXPECT_TRUE(view.btnRemove()->isEnabled());
    LogAlert::setTestAnswers({true});
    tabs().onRemoveThemes();
    EXPECT_EQ(rowNamed(view, QStringLiteral("Shelf - Evening")), -1);
    // The shipped theme of the same template has to survive the removal.
    EXPECT_GE(rowNamed(view, QStringLiteral("Shelf - Forest")), 0);
}

TEST_F(BackgroundThemeTabsTest, TheOnlineButtonsShowAndOpenTheirGalleries)
{
    // The visibility checks below hold only for the page in front, so the tab is brought up first.
    showTab(QStringLiteral("background"));
    SdButton *backgrounds = tabs().backgroundSettingView()->btnOnline();
    ASSERT_TRUE(backgrounds->isVisible());
    ASSERT_TRUE(backgrounds->isEnabled());
    EXPECT_EQ(backgrounds->text(), QStringLiteral("background online"));
    QString shownWindow;
    // Registered before the click, so the gallery is caught and closed even if the click does not
    // return while it is open. If no gallery appears, `shownWindow` stays empty and the comparison
    // after the click fails.
    whenShown<OnlineWebView>([&](OnlineWebView &gallery) {
        shownWindow = gallery.windowID();
        gallery.reject();
    });
    QTest::mouseClick(backgrounds, Qt::LeftButton);
    EXPECT_EQ(shownWindow, QStringLiteral("background"));

    showTab(QStringLiteral("theme"));
    SdButton *themes = tabs().themeSettingView()->btnOnline();
    ASSERT_TRUE(themes->isVisible());
    ASSERT_TRUE(themes->isEnabled());
    EXPECT_EQ(themes->text(), QStringLiteral("theme online"));
    QTest::mouseClick(themes, Qt::LeftButton);
    // The themes' gallery is the template picker's own tab.
    SelectTemplateWindowDelegate *picker = m_delegate.templateCommands()->selectTemplateWindow();
    // The picker is left open by the click and may need a few turns of the event loop to appear,
    // hence the wait. It is closed at the end through `onCancel`.
    ASSERT_TRUE(QTest::qWaitFor([picker] { return picker->isVisible(); }));
    EXPECT_EQ(picker->tmplTabView()->currentWidget()->objectName(), QStringLiteral("online"));
    picker->onCancel();
}

TEST_F(BackgroundThemeTabsTest, TheThumbnailsTipsNameTheBooksBackgroundAndTheme)
{
    showTab(QStringLiteral("background"));
    CatalogueSettingView &backgrounds = *tabs().backgroundSettingView();
    // The none entry's name is read from the list, so the test does not depend on its wording.
    const QString none = backgrounds.imageList().first().bgName();
    EXPECT_FALSE(tipOf(backgrounds, none).startsWith(QLatin1String("Double click"))) << "nothing to cancel yet";
    EXPECT_EQ(tipOf(backgrounds, QStringLiteral("Harbour")), QStringLiteral("Double click to select the background"));

    // With Harbour applied there are three kinds of tip: the applied entry says so, the none entry
    // offers to cancel, and the others offer to be selected.
    apply(backgrounds, rowNamed(backgrounds, QStringLiteral("Harbour")));
    EXPECT_EQ(tipOf(backgrounds, QStringLiteral("Harbour")), QStringLiteral("The background have been selected"));
    EXPECT_EQ(tipOf(backgrounds, none), QStringLiteral("Double click to cancel the background"));
    EXPECT_EQ(tipOf(backgrounds, QStringLiteral("Dawn")), QStringLiteral("Double click to select the background"));

    showTab(QStringLiteral("theme"));
    CatalogueSettingView &themes = *tabs().themeSettingView();
    // A book has a theme from the start. Its entry name is put together from the template and
    // style names, in the form the list uses, such as "Shelf - Forest".
    const QString book = m_delegate.flashTemplate()->tmplName() + QStringLiteral(" - ") + m_delegate.flashTemplate()->styleName();
    EXPECT_EQ(tipOf(themes, book), QStringLiteral("The theme have been selected"));
    EXPECT_EQ(tipOf(themes, QStringLiteral("Shelf - Forest")), QStringLiteral("Double click to select the theme"));
    apply(themes, rowNamed(themes, QStringLiteral("Shelf - Forest")));
    EXPECT_EQ(tipOf(themes, QStringLiteral("Shelf - Forest")), QStringLiteral("The theme have been selected"));
    // Only one theme can be the book's, so the former one offers itself for selection again.
    EXPECT_EQ(tipOf(themes, book), QStringLiteral("Double click to select the theme"));
}
