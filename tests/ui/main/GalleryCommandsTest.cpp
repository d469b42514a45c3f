// The galleries as the started program opens them: the Online buttons of the
// Scenes and Background tabs run the gallery window, whose Apply chooses the
// installed item for the book; the Design menu opens the picker at its gallery.
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "online/DownloadOperation.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "ui/controls/BackgroundSettingView.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/galleries/GalleryPane.h"
#include "ui/galleries/ItemGalleryView.h"
#include "ui/galleries/OnlineWebView.h"
#include "ui/main/BackgroundThemeTabs.h"
#include "ui/main/CatalogueSettingView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScenesTab.h"
#include "ui/main/TemplateCommands.h"

#include "support/GalleryView.h"
#include "support/ShownProgramTest.h"
#include "support/StandInGallery.h"
#include "support/TestEnvironment.h"
#include "support/WhenShown.h"

#include <QAction>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {
constexpr int kLimitMs = 120000; // generous: waited out only when something is wrong

class GalleryCommandsTest : public ShownProgramTest
{
protected:
    void SetUp() override
    {
        // Items left by an earlier run are deleted first; otherwise the check that the scene's
        // files exist could pass without any install.
        for (const char *folder : {"Background", "scenes"})
            QDir(AppUtility::userAppResourcePath(QString::fromLatin1(folder))).removeRecursively();
        DownloadOperation::setTemplateDownloadPath(TestEnvironment::makeScratchFolder(QStringLiteral("downloads")));
        gallery.configure();
        LogAlert::setTestAnswers({});
        startShownProgram();
    }
    void TearDown() override
    {
        StandInGallery::unconfigure();
        LogAlert::clearTestAnswers();
    }

    // Installs the gallery's first item and applies it, once the window shows.
    static void installAndApplyFirstItem()
    {
        // Each step needs the one before it, and && stops at the first that fails: the page has
        // loaded, the install button was clicked, the installed mark is shown. Only then is Apply
        // clicked. On a failure the window is rejected, so the test goes on to its own checks
        // instead of staying behind an open window.
        whenShown<OnlineWebView>([](OnlineWebView &window) {
            QWebEngineView *view = window.galleryPane()->webView();
            const bool ready = window.itemView()
                && QTest::qWaitFor([&] { return window.itemView()->isInitialPage(); }, kLimitMs)
                && GalleryView::click(view, QStringLiteral("btnStyle1"))
                && QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs);
            if (!ready || !GalleryView::click(view, QStringLiteral("btnApply1")))
                window.reject();
        });
    }

    // Clicks the Online button of the tab `identifier` as a user does: the
    // tab in front, the button shown and usable.
    void clickOnline(const QString &identifier, BackgroundSettingView &view)
    {
        // The tab is found by its identifier, so the order of the tabs does not matter. An unknown
        // identifier changes nothing, and the visibility check below then fails unless the view
        // was already in front.
        MainTabView *tabs = m_delegate.mainWindow()->tabView();
        for (int index = 0; index < tabs->itemCount(); ++index) {
            if (tabs->item(index)->identifier() == identifier)
                tabs->selectItem(index);
        }
        // A failed ASSERT leaves only this helper, not the test. Callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so that they stop too.
        ASSERT_TRUE(view.btnOnline()->isVisible()) << qPrintable(identifier);
        ASSERT_TRUE(view.btnOnline()->isEnabled()) << qPrintable(identifier);
        QTest::mouseClick(view.btnOnline(), Qt::LeftButton);
    }

    // As a member it is built before SetUp runs and outlives TearDown, so it is there for as long
    // as the program may ask it for items.
    StandInGallery gallery{TestEnvironment::makeScratchFolder(QStringLiteral("served"))};
};
} // namespace

TEST_F(GalleryCommandsTest, SceneAndBackgroundGalleriesChooseWhatTheyInstalled)
{
    installAndApplyFirstItem();
    ASSERT_NO_FATAL_FAILURE(clickOnline(QStringLiteral("scene"), *m_delegate.scenesTab()->view()));
    const FlashScenesDelegate &scenes = *m_delegate.scenesTab()->model();
    // The selected index is looked up with value, so having no scene selected gives an empty name
    // and a failed comparison, not a crash.
    EXPECT_EQ(scenes.flashScenesList().value(scenes.selectedItemIndex()).sceneName(), QStringLiteral("Garden"));
    EXPECT_TRUE(QFileInfo::exists(AppUtility::userAppResourcePath(QStringLiteral("scenes")) + QStringLiteral("/Garden/Meta.xml")));

    installAndApplyFirstItem();
    ASSERT_NO_FATAL_FAILURE(clickOnline(QStringLiteral("background"), *m_delegate.backgroundThemeTabs()->backgroundSettingView()));
    // The template keeps the full path of the installed picture in the user's Background folder,
    // not just its file name.
    EXPECT_EQ(m_delegate.flashTemplate()->valueOfProperty(QStringLiteral("mainbgImgUrl")),
              AppUtility::userAppResourcePath(QStringLiteral("Background")) + QStringLiteral("/sky12.png"));
}

TEST_F(GalleryCommandsTest, DesignMenuOpensThePickerAtItsGallery)
{
    m_delegate.mainWindow()->onlineTemplateAction()->trigger();
    SelectTemplateWindowDelegate *picker = m_delegate.templateCommands()->selectTemplateWindow();
    ASSERT_TRUE(picker->isVisible());
    EXPECT_EQ(picker->tmplTabView()->currentWidget()->objectName(), QStringLiteral("online"));
    ASSERT_NE(picker->jsView(), nullptr);
    // The picker is already visible when the action returns, but its gallery page loads later, so
    // this has to be waited for.
    EXPECT_TRUE(QTest::qWaitFor([picker] { return picker->jsView()->isInitialPage(); }, kLimitMs));
    picker->onCancel();
}
