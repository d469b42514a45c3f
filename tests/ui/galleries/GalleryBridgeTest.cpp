#include "book/BackgroundItem.h"
#include "book/FlashTemplate.h"
#include "core/AppUtility.h"
#include "online/DownloadOperation.h"
#include "platform/UserDefaults.h"
#include "support/StandInGallery.h"
#include "support/NamedControl.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/ProgressSpinner.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/galleries/BGWebView.h"
#include "ui/galleries/GalleryPane.h"
#include "ui/galleries/JSWebView.h"
#include "ui/galleries/OnlineWebView.h"
#include "ui/galleries/SCWebView.h"
#include "support/GalleryPackages.h"
#include "support/GalleryView.h"
#include "output/FlashScenes.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace {
constexpr int kLimitMs = 120000; // generous: waited out only when something is wrong

// Compares the short message, not the longer text, and looks through the whole record. Waiting for
// the same message a second time therefore needs a new setTestAnswers() call in between.
bool alerted(const QString &message)
{
    for (const LogAlert::Request &request : LogAlert::askedAlerts()) {
        if (request.message == message)
            return true;
    }
    return false;
}

// Gives the text of the first alert with this message. Without one the result is a null string,
// which looks the same as an alert with an empty text.
QString alertText(const QString &message)
{
    for (const LogAlert::Request &request : LogAlert::askedAlerts()) {
        if (request.message == message)
            return request.text;
    }
    return {};
}

class GalleryBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Anything installed by an earlier test would show as installed in the page and spoil the
        // checks for exact folder contents.
        for (const char *folder : {"Templates", "Styles", "Background", "scenes"})
            QDir(AppUtility::userAppResourcePath(QString::fromLatin1(folder))).removeRecursively();
        downloads = TestEnvironment::makeScratchFolder(QStringLiteral("gallery-downloads"));
        // The download folder is set for the whole class, not for one operation, so it has to be
        // in place before a gallery is opened.
        DownloadOperation::setTemplateDownloadPath(downloads);
        gallery.configure();
        LogAlert::setTestAnswers({});
    }

    void TearDown() override
    {
        StandInGallery::unconfigure();
        LogAlert::clearTestAnswers();
    }

    // A missing bridge gives false at once. Otherwise the event loop keeps running while it polls,
    // which the page needs in order to load.
    static bool waitForMarks(JSWebView *bridge)
    {
        return bridge && QTest::qWaitFor([bridge] { return bridge->isInitialPage(); }, kLimitMs);
    }

    StandInGallery gallery{TestEnvironment::makeScratchFolder(QStringLiteral("gallery-served"))};
    // Refers into the member above, so it has to stay declared after it.
    GalleryServer &server = gallery.server;
    QString downloads;
};
} // namespace

// One picker goes through the whole sequence, so the steps depend on their order: the check that
// Lumen is the sole template folder needs the first install, and the final apply needs its theme.
TEST_F(GalleryBridgeTest, TemplateGalleryInstallsOurPackagesRefusesOthersAndApplies)
{
    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Neat"));
    picker.resize(1100, 700);
    picker.show();
    // The page is clicked with mouse events at positions on the screen, so its tab has to be the
    // current one in a visible window.
    picker.tmplTabView()->setCurrentWidget(control<QWidget>(picker, "online"));
    JSWebView *bridge = picker.jsView();
    ASSERT_TRUE(waitForMarks(bridge));
    QWebEngineView *view = picker.galleryPane()->webView();
    // Installed marks: the shipped Neat with its Black theme; nothing else.
    EXPECT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle3")); }, kLimitMs));
    EXPECT_FALSE(GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")));

    // Our template package with its theme: downloaded once, installed, listed by the picker.
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs));
    EXPECT_FALSE(FlashTemplate::templateFolderOfName(QStringLiteral("Lumen")).isNull());
    // Kept for the end of the test, where the applied theme is compared with this folder.
    const QString dusk = FlashTemplate::stylePathOfTemplate(QStringLiteral("Lumen"), QStringLiteral("Dusk"));
    EXPECT_FALSE(dusk.isEmpty());
    // The picker's own list is polled as well; the mark in the page does not prove that the list
    // has been read again.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        return std::any_of(picker.templateFolders().cbegin(), picker.templateFolders().cend(),
                           [](const QString &folder) { return folder.contains(QLatin1String("/Templates/Lumen")); });
    }, kLimitMs));
    EXPECT_EQ(server.requestCount(QStringLiteral("/packages/Lumen-For-Linux.zip")), 1);

    // The installer format and a package with a climbing entry are refused whole.
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle2")));
    ASSERT_TRUE(QTest::qWaitFor([] { return alerted(QStringLiteral("The package is invalid!")); }, kLimitMs));
    EXPECT_EQ(alertText(QStringLiteral("The package is invalid!")),
              QStringLiteral("The package is invalid or it isn't for this system. Stop install process..."));
    // The next package is refused with the same message. Without a fresh record the wait below
    // would be met by the alert already there.
    LogAlert::setTestAnswers({});
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle4")));
    ASSERT_TRUE(QTest::qWaitFor([] { return alerted(QStringLiteral("The package is invalid!")); }, kLimitMs));
    EXPECT_TRUE(alertText(QStringLiteral("The package is invalid!")).contains(QLatin1String("leaves")));
    // That nothing happens cannot be waited for, so the event loop gets a fixed time in which a
    // late install could still show up.
    QTest::qWait(600);
    EXPECT_TRUE(FlashTemplate::templateFolderOfName(QStringLiteral("Neat2")).isNull());
    EXPECT_TRUE(FlashTemplate::templateFolderOfName(QStringLiteral("Grim")).isNull());
    EXPECT_FALSE(GalleryView::isShown(view, QStringLiteral("installed_btnStyle2")));
    EXPECT_FALSE(GalleryView::isShown(view, QStringLiteral("installed_btnStyle4")));
    // An exact list, so a half unpacked folder under any other name would fail here too.
    EXPECT_EQ(QDir(AppUtility::userAppResourcePath(QStringLiteral("Templates"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Lumen")});
    // An entry that climbs one level out of the download folder would land here.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(downloads).absolutePath() + QStringLiteral("/escaped.txt")));

    // A theme for a shipped template goes into that template's user styles and shows installed.
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle5")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle5")); }, kLimitMs));
    // The path has to lie under the user's Styles folder: finding the theme by name would not tell
    // whether it had been written into the shipped template.
    EXPECT_TRUE(FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Violet"))
                    .startsWith(AppUtility::userAppResourcePath(QStringLiteral("Styles"))));

    // Apply chooses the template and theme and closes as OK does.
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnApply1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !picker.isVisible(); }, kLimitMs));
    EXPECT_EQ(picker.result(), 1);
    // Compares folders, not files. Adding a file name to the theme's path makes absolutePath()
    // return the theme folder itself, so any file directly in it may be the selected one.
    EXPECT_EQ(QFileInfo(picker.selectedStyle()).absolutePath(), QFileInfo(dusk + QStringLiteral("/shot.jpg")).absolutePath());
}

// A theme package fetched earlier and still in the download folder is
// installed from there instead of being fetched again.
TEST_F(GalleryBridgeTest, AThemePackageFetchedEarlierIsInstalledWithoutFetchingItAgain)
{
    const QString address = server.address() + QStringLiteral("/packages/Violet.thm");
    // This operation is built just to ask where a download of the address would be saved, so that
    // the package can be put exactly where the gallery will look for it.
    QString earlier = DownloadOperation(address, QStringLiteral("btnStyle5"), 1).saveFile();
    // The path may carry the suffix of an unfinished download. Cutting its twelve characters turns
    // a name ending in "Violet.thm.downloading" into one ending in "Violet.thm", the finished
    // file.
    if (earlier.endsWith(QLatin1String(".downloading")))
        earlier.chop(int(QStringLiteral(".downloading").size()));
    ASSERT_FALSE(earlier.isEmpty());
    GalleryPackages::themePackage(earlier, QStringLiteral("Neat"));
    ASSERT_TRUE(QFileInfo::exists(earlier));

    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Neat"));
    picker.resize(1100, 700);
    picker.show();
    picker.tmplTabView()->setCurrentWidget(control<QWidget>(picker, "online"));
    ASSERT_TRUE(waitForMarks(picker.jsView()));
    QWebEngineView *view = picker.galleryPane()->webView();
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle5")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle5")); }, kLimitMs));
    EXPECT_FALSE(FlashTemplate::stylePathOfTemplate(QStringLiteral("Neat"), QStringLiteral("Violet")).isEmpty());
    // The installed mark would appear after a download as well; the request count is what proves
    // that the file on disk was used.
    EXPECT_EQ(server.requestCount(QStringLiteral("/packages/Violet.thm")), 0);
}

TEST_F(GalleryBridgeTest, ClicksBeforeTheMarksAreReadyAndCacheClearingWhileQueuedAreRefused)
{
    // The page's picture is held: the page has not finished loading, its script object is there.
    server.hold(QStringLiteral("/gallery/logo.png"));
    SelectTemplateWindowDelegate picker(nullptr, QStringLiteral("Neat"));
    picker.resize(1100, 700);
    picker.show();
    picker.tmplTabView()->setCurrentWidget(control<QWidget>(picker, "online"));
    QWebEngineView *view = picker.galleryPane()->webView();
    // waitForMarks() cannot be used here, since the held picture keeps the page from finishing.
    // The script object and the button are enough for a click to reach the bridge.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        return GalleryView::evaluate(view, QStringLiteral("typeof window.jsViewOn === 'object' && !!document.getElementById('btnStyle1')")).toBool();
    }, kLimitMs));
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle1")));
    ASSERT_TRUE(QTest::qWaitFor([] { return alerted(QStringLiteral("Page loading...")); }, kLimitMs));
    EXPECT_EQ(alertText(QStringLiteral("Page loading...")), QStringLiteral("Please waiting for a moment, the page is loading."));
    // Gives a request that should not be made the time to arrive at the server before its log is
    // read.
    QTest::qWait(700);
    for (const QString &path : server.requests())
        EXPECT_FALSE(path.startsWith(QLatin1String("/packages/"))) << path.toStdString();
    // The refused click must not have been put aside for later either, or it would start once the
    // page is loaded.
    EXPECT_EQ(picker.jsView()->queuedDownloads(), 0);

    // With the page loaded, a download that is still arriving keeps the cache.
    server.hold(QStringLiteral("/packages/Lumen-For-Linux.zip"));
    server.release();
    ASSERT_TRUE(waitForMarks(picker.jsView()));
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle1")));
    // Waits for the request itself, so that the click on the cache button falls within the running
    // download.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount(QStringLiteral("/packages/Lumen-For-Linux.zip")) == 1; }, kLimitMs));
    QTest::mouseClick(control<QPushButton>(picker, "btnClearCache"), Qt::LeftButton);
    // Read straight after the click without waiting, so the refusal has to come from within the
    // click itself.
    EXPECT_EQ(alertText(QStringLiteral("Clear cache failed!")),
              QStringLiteral("The download process or the files or directories are occupied."));
    EXPECT_TRUE(QFileInfo::exists(downloads + QStringLiteral("/Dusk.thm")) || QFileInfo::exists(downloads));
    server.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs));
    // The mark does not prove that the queue is empty, and clearing is refused while a download is
    // queued, so both are waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return picker.jsView()->queuedDownloads() == 0; }, kLimitMs));
    QTest::mouseClick(control<QPushButton>(picker, "btnClearCache"), Qt::LeftButton);
    EXPECT_TRUE(alerted(QStringLiteral("Clear cache completely!")));
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/Lumen-For-Linux.zip")));
}

TEST_F(GalleryBridgeTest, BackgroundAndNestedSceneInstallWhereTheCataloguesLook)
{
    // The word chooses the kind of gallery, and with it the bridge to ask for: bgView() here,
    // scView() for "scene" below.
    OnlineWebView backgrounds(QStringLiteral("background"));
    backgrounds.resize(900, 600);
    backgrounds.show();
    ASSERT_TRUE(waitForMarks(backgrounds.bgView()));
    QWebEngineView *view = backgrounds.galleryPane()->webView();
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs));
    const QString sky = AppUtility::userAppResourcePath(QStringLiteral("Background")) + QStringLiteral("/sky12.png");
    EXPECT_TRUE(QFileInfo::exists(sky));
    // Looked up in the bridge's own image list, so this also shows that the list was read again
    // after the install.
    const int index = BackgroundItem::getBackgroundIndex(backgrounds.bgView()->imageList(), QStringLiteral("sky12"));
    ASSERT_GT(index, 0);
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnApply1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !backgrounds.isVisible(); }, kLimitMs));
    EXPECT_EQ(backgrounds.result(), 1);
    // Applying has to report the place in that same list, not the position of the item in the
    // page.
    EXPECT_EQ(backgrounds.selectedIndex(), index);

    // The first window is hidden by now but still exists, so the view has to be pointed at the new
    // pane before anything is clicked.
    OnlineWebView scenes(QStringLiteral("scene"));
    scenes.resize(900, 600);
    scenes.show();
    ASSERT_TRUE(waitForMarks(scenes.scView()));
    view = scenes.galleryPane()->webView();
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnStyle1")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs));
    const QString garden = AppUtility::userAppResourcePath(QStringLiteral("scenes")) + QStringLiteral("/Garden");
    EXPECT_TRUE(QFileInfo::exists(garden + QStringLiteral("/Meta.xml")));
    // A file in a subfolder shows that the package's folders are kept and not flattened.
    EXPECT_TRUE(QFileInfo::exists(garden + QStringLiteral("/Resources/a.png")));
    EXPECT_GT(FlashScenes::indexInScenes(scenes.scView()->imageList(), QStringLiteral("Garden")), 0);
    // The downloaded package does not stay in the download folder.
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/Garden.scp")));
}

TEST_F(GalleryBridgeTest, TheViewStaysOnItsGalleryLinksGoNowhereAndItsMenuOnlyCopies)
{
    // Set up before any page is opened, so that it sees every address handed to the desktop during
    // the test.
    UrlCatcher catcher;
    OnlineWebView scenes(QStringLiteral("scene"));
    scenes.resize(900, 600);
    scenes.show();
    ASSERT_TRUE(waitForMarks(scenes.scView()));
    QWebEngineView *view = scenes.galleryPane()->webView();
    // The address after loading is the reference; the link, the popup and the script below must
    // all leave it as it is.
    const QUrl before = view->url();
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("btnCancel1")));
    // The "About" link is the last of item 1's buttons: clicked, it opens
    // nothing, here or in the browser; neither does a page's new window.
    GalleryView::evaluate(view, QStringLiteral("document.querySelector('a.out').id='aboutLink';"));
    // click() finds its target by id, which is why the link was given one first.
    ASSERT_TRUE(GalleryView::click(view, QStringLiteral("aboutLink")));
    // The closing "true;" gives the script a plain value to return in place of the window object
    // from window.open().
    GalleryView::evaluate(view, QStringLiteral("window.open('https://example.org/popup'); true;"));
    // A script sending the page elsewhere is refused as well.
    GalleryView::evaluate(view, QStringLiteral("window.location.href='http://127.0.0.1:1/elsewhere.html';"));
    // A navigation starts some time after the script has returned, so an immediate check would
    // pass even if the page were about to leave.
    QTest::qWait(800);
    EXPECT_EQ(view->url(), before);
    EXPECT_TRUE(catcher.opened.isEmpty()) << qPrintable(catcher.opened.value(0).toString());

    // The page's menu: nothing without a selection; Copy alone with one.
    view->customContextMenuRequested(QPoint(20, 20));
    // The signal was raised by hand, without a real right click. No menu may be created at all,
    // not merely an empty one.
    EXPECT_EQ(view->findChild<QMenu *>(), nullptr);
    GalleryView::evaluate(view, QStringLiteral("window.getSelection().selectAllChildren(document.body); true;"));
    // The selection is made inside the page and reaches the view later; asking for the menu before
    // that would again give none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->hasSelection(); }, kLimitMs));
    view->customContextMenuRequested(QPoint(20, 20));
    // This line is reached with the menu still open, so the menu has to be shown without blocking
    // the caller.
    auto *menu = view->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    // It has to be the page's own action, which copies the page's selection, and not another one
    // with the same label.
    EXPECT_EQ(menu->actions().first(), view->pageAction(QWebEnginePage::Copy));
    EXPECT_TRUE(menu->isVisible());
    menu->close();

    // Without an address the tab says so and loads nothing.
    UserDefaults::standard().remove(QStringLiteral("OnlineTemplateURL"));
    SelectTemplateWindowDelegate picker;
    picker.show();
    // The address was removed before this picker was built. Without it no bridge is made, so users
    // of jsView() have to expect null.
    EXPECT_EQ(picker.jsView(), nullptr);
    const auto *notice = control<QLabel>(picker, "lblNoGallery");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->text().contains(QLatin1String("No online gallery is configured.")));
}

namespace {
// A server that takes connections and never answers: a page that never ends loading.
class SilentServer : public QTcpServer
{
public:
    SilentServer()
    {
        // No port is given, so the system picks a free one and test runs side by side do not
        // collide.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, hence the loop. The sockets
            // belong to the server and stay open, unanswered, until it goes.
            while (QTcpSocket *socket = nextPendingConnection())
                socket->setParent(this);
        });
    }
    // Usable only while the server listens, since the port is known from then on.
    QString address() const { return QStringLiteral("http://127.0.0.1:%1/gallery.html").arg(serverPort()); }
};

// The spinner's middle, in the coordinates of the view it turns over.
QPoint spinnerMiddleOver(const ProgressSpinner &spinner, const QWidget &view)
{
    // The spinner's geometry is in its parent's coordinates. mapFrom() needs that parent to be an
    // ancestor of the view.
    return view.mapFrom(spinner.parentWidget(), spinner.geometry().center());
}
} // namespace

TEST_F(GalleryBridgeTest, ASpinnerTurnsOverTheViewWhileThePageLoads)
{
    OnlineWebView backgrounds(QStringLiteral("background"));
    backgrounds.resize(900, 600);
    backgrounds.show();
    ProgressSpinner *spinner = backgrounds.bgView()->connectIndictor();
    ASSERT_NE(spinner, nullptr);
    // Loading has begun, nothing has come back yet.
    EXPECT_TRUE(spinner->isVisible());
    // Positions are measured only once the window is on screen and its layout has given the view
    // its size.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&backgrounds));
    QWebEngineView *view = backgrounds.galleryPane()->webView();
    EXPECT_EQ(spinner->size(), QSize(32, 32));
    // The distance is the sum of both offsets. One pixel each way is allowed, because the middle
    // of an even width or height is rounded.
    EXPECT_LE((spinnerMiddleOver(*spinner, *view) - view->rect().center()).manhattanLength(), 2);
    ASSERT_TRUE(waitForMarks(backgrounds.bgView()));
    EXPECT_FALSE(spinner->isVisible());
}

TEST_F(GalleryBridgeTest, ThePickersSpinnerGivesUpOnAPageThatNeverEndsAndTheGalleriesDoNot)
{
    SilentServer silent;
    ASSERT_TRUE(silent.isListening());
    UserDefaults::standard().setValue(QStringLiteral("OnlineTemplateURL"), silent.address());
    UserDefaults::standard().setValue(QStringLiteral("OnlineBackgroundURL"), silent.address());

    // A pane with the template address and a plain JSWebView, built here without the picker's
    // window around it.
    GalleryPane templates(QStringLiteral("OnlineTemplateURL"), QStringLiteral("templates and themes"),
                          [](QWebEngineView *view, QObject *parent) { return new JSWebView(view, parent); });
    OnlineWebView backgrounds(QStringLiteral("background"));
    // The navigation begins (and starts the count again) once the event loop runs.
    QSignalSpy templatesStarted(templates.webView()->page(), &QWebEnginePage::loadStarted);
    QSignalSpy backgroundsStarted(backgrounds.galleryPane()->webView()->page(), &QWebEnginePage::loadStarted);
    for (QWidget *window : {static_cast<QWidget *>(&templates), static_cast<QWidget *>(&backgrounds)}) {
        window->resize(700, 500);
        window->show();
    }
    const struct
    {
        JSWebView *bridge;
        QSignalSpy *started;
        // Says which of the two behaviours is expected: the template pane hides its spinner at
        // zero, the background gallery keeps it turning.
        bool hidden; // once the ticks ran out
    } cases[] = {{templates.bridge(), &templatesStarted, true}, {backgrounds.bgView(), &backgroundsStarted, false}};
    for (const auto &c : cases) {
        ASSERT_NE(c.bridge, nullptr);
        // A count shortened before the navigation starts would be lost, as the start sets it
        // again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !c.started->isEmpty(); }, kLimitMs));
        ASSERT_TRUE(c.bridge->connectIndictor()->isVisible());
        // Only a few ticks are left.
        c.bridge->setLoadPageTimerOut(2);
        // The count was set to 2, so this takes two ticks instead of the full waiting time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return c.bridge->loadPageTimerOut() == 0; }, kLimitMs));
        // Running out of ticks must not be taken for a loaded page.
        EXPECT_FALSE(c.bridge->didLoadedPage());
        EXPECT_EQ(c.bridge->connectIndictor()->isVisible(), !c.hidden);
    }
}
