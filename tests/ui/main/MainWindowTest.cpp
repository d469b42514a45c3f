/*
 * Exercises the main window, from the plain calculation of its frame up to a full start, shutdown
 * and second start of the program. Tests of a bare MainWindow drive it through its actions,
 * setters and drop targets and read the result from child widgets or emitted signals. The restart
 * test alone goes through SorvaneAppDelegate, since the layout has to pass from one run's
 * shutDown() to the next run's startUp().
 */
#include "ui/main/MainWindow.h"

#include "core/PageThumbnailModel.h"
#include "platform/UserDefaults.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindowFrame.h"
#include "ui/main/SorvaneAppDelegate.h"

#include "support/DesktopDrop.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QScreen>
#include <QSplitter>
#include <QToolBar>

#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

namespace {
// Writes `count` small page pictures into a scratch folder and returns their paths in page order.
QStringList makePageImages(int count)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("pages"));
    QStringList files;
    for (int page = 1; page <= count; ++page) {
        QImage image(360, 480, QImage::Format_RGB32);
        // The hue moves 40 degrees a page, so colours repeat after nine pages: page 10 gives 400 %
        // 360 = 40, the same as page 1.
        image.fill(QColor::fromHsv(page * 40 % 360, 120, 220));
        files.append(QStringLiteral("%1/page%2.jpg").arg(folder).arg(page));
        image.save(files.last());
    }
    return files;
}
} // namespace

TEST(MainWindowFrame, CentresACustomSizeOrTakesTheWholeArea)
{
    struct Case
    {
        QRect available;
        std::optional<QSize> custom;
        QRect expected;
    };
    // Position is the area's origin plus half the space left over, in whole pixels: in the second
    // row (873 - 768) / 2 = 52. A size is cut to the area first, so 1600 x 700 on 1280 x 800
    // becomes 1280 x 700 at y = 50. Without a custom size the area itself is the answer, and an
    // empty area gives an empty frame.
    const Case cases[] = {
        // 1024 x 768 on 1440 x 900: x = (1440 - 1024) / 2 = 208, y = (900 - 768) / 2 = 66
        // (the same from the top as from the bottom).
        {{0, 0, 1440, 900}, QSize(1024, 768), {208, 66, 1024, 768}},
        // A panel at the top moves the area, and the window with it.
        {{0, 27, 1440, 873}, QSize(1024, 768), {208, 27 + 52, 1024, 768}},
        // A second screen to the right keeps its offset.
        {{1920, 0, 1280, 800}, QSize(800, 600), {1920 + 240, 100, 800, 600}},
        {{0, 0, 1280, 800}, std::nullopt, {0, 0, 1280, 800}},
        // Larger than the screen: shrunk to fit it.
        {{0, 0, 1280, 800}, QSize(1600, 700), {0, 50, 1280, 700}},
        {{}, QSize(800, 600), {}},
    };
    for (const Case &row : cases)
        EXPECT_EQ(mainWindowFrame(row.available, row.custom), row.expected);
}

TEST(MainWindow, DesignTabHoldsTheGivenAreaAndDropsTheOneBefore)
{
    MainWindow window;
    ASSERT_EQ(window.tabView()->itemCount(), 1);
    MainTabViewItem *design = window.tabView()->item(0);
    EXPECT_EQ(design->identifier(), QStringLiteral("Design"));

    auto *first = new QLabel(QStringLiteral("first"));
    window.setDesignArea(first);
    EXPECT_TRUE(design->view()->isAncestorOf(first));
    // Watches the first label without owning it; the pointer turns null once the label is deleted.
    QPointer<QLabel> firstWatch(first);
    auto *second = new QLabel(QStringLiteral("second"));
    window.setDesignArea(second);
    // No events are processed in between, so the earlier area must be deleted inside
    // setDesignArea() and not by a deferred delete. Callers must not use an area again after
    // replacing it.
    EXPECT_TRUE(firstWatch.isNull());
    EXPECT_EQ(window.designArea(), second);
    EXPECT_TRUE(design->view()->isAncestorOf(second));
}

TEST(MainWindow, OtherWorkAddsItsActionsToToolbarAndEditMenu)
{
    MainWindow window;
    // The window is the parent, so the actions live as long as the bars and menus that show them.
    auto *undo = new QAction(QStringLiteral("UnDo"), &window);
    auto *redo = new QAction(QStringLiteral("ReDo"), &window);
    window.addToolBarActions({undo, redo});
    window.addEditMenuActions({undo, redo});

    const QList<QAction *> toolbar = window.mainToolBar()->actions();
    // Compares the whole list, which fixes the order as well: the window's own five actions first,
    // then the added ones as they were given.
    EXPECT_EQ(toolbar, (QList<QAction *>{window.importPdfAction(), window.selectTemplateAction(), window.applyAction(), window.publishAction(),
                                         window.publishPackageAction(), undo, redo}));
    const QList<QAction *> edit = window.editMenu()->actions();
    ASSERT_GE(edit.size(), 4);
    EXPECT_EQ(edit.at(0), undo);
    EXPECT_EQ(edit.at(1), redo);
    // In the Edit menu the added actions go in front of the window's own, with a separator between
    // the groups.
    EXPECT_TRUE(edit.at(2)->isSeparator());
    EXPECT_EQ(edit.at(3), window.applyAction());
}

TEST(MainWindow, RightPaneShowsThePagesOrThatThereAreNone)
{
    MainWindow window;
    // An empty list is a normal case: the pane says that there are no pages instead of showing an
    // empty strip.
    window.setPreviewPages({});
    EXPECT_FALSE(window.isShowingPages());

    const QStringList pages = makePageImages(3);
    window.setPreviewPages(pages);
    EXPECT_TRUE(window.isShowingPages());
    QAbstractItemModel *model = window.pageStrip()->model();
    ASSERT_EQ(model->rowCount(), 3);
    // Index 2 is the third page; the model has to keep the order of the list and hand out the file
    // path unchanged.
    EXPECT_EQ(model->index(2, 0).data(PageThumbnailModel::PageFileRole).toString(), pages.at(2));
    EXPECT_FALSE(model->index(0, 0).data(Qt::DecorationRole).value<QImage>().isNull());
    EXPECT_EQ(window.pageStrip()->editTriggers(), QAbstractItemView::NoEditTriggers);
}

TEST(MainWindow, ContactUsOpensTheMakersContactPage)
{
    // The address ends in a slash, and the page name must follow it without a second one.
    UserDefaults::standard().setValue(QStringLiteral("output/companyWebsite"), QStringLiteral("https://maker.example/"));
    EXPECT_EQ(MainWindow::contactUsUrl(), QUrl(QStringLiteral("https://maker.example/contact.html")));

    // Has to exist before the trigger, so that the URL lands in its list.
    UrlCatcher catcher;
    MainWindow window;
    EXPECT_TRUE(window.helpMenu()->actions().contains(window.contactUsAction()));
    window.contactUsAction()->trigger();
    // UserDefaults is shared by the whole test program, so the address is taken out again before
    // other tests read it.
    UserDefaults::standard().remove(QStringLiteral("output/companyWebsite"));
    EXPECT_EQ(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("https://maker.example/contact.html"))}));
}

TEST(MainWindow, AboutAndPreferencesAreAskedForBySignals)
{
    MainWindow window;
    int about = 0;
    int preferences = 0;
    // The window opens neither dialog itself. It emits one signal per trigger, and whoever is
    // connected decides what to show.
    QObject::connect(&window, &MainWindow::aboutRequested, [&] { ++about; });
    QObject::connect(&window, &MainWindow::preferencesRequested, [&] { ++preferences; });
    window.aboutAction()->trigger();
    window.preferencesAction()->trigger();
    window.preferencesAction()->trigger();
    EXPECT_EQ(about, 1);
    EXPECT_EQ(preferences, 2);
}

TEST(MainWindow, ToolbarAndSplitSurviveARestart)
{
    // A layout saved by an earlier test would otherwise be picked up by the first start.
    ProgramHome::makeFresh();
    QList<int> savedSizes;
    {
        // The inner scope destroys the first delegate before the second starts, so the second can
        // know the layout only from what was saved.
        SorvaneAppDelegate first;
        first.startUp();
        MainWindow *window = first.mainWindow();
        window->addToolBar(Qt::BottomToolBarArea, window->mainToolBar());
        const int width = window->mainSplit()->width();
        // Subtracting keeps an odd pixel: a width of 1001 is split into 500 and 501.
        window->mainSplit()->setSizes({width / 2, width - width / 2});
        // Read back instead of using the requested numbers, because the splitter adjusts them for
        // its handle and the panes' least widths.
        savedSizes = window->mainSplit()->sizes();
        first.shutDown();
    }
    SorvaneAppDelegate second;
    second.startUp();
    MainWindow *window = second.mainWindow();
    EXPECT_EQ(window->toolBarArea(window->mainToolBar()), Qt::BottomToolBarArea);
    EXPECT_EQ(window->mainSplit()->sizes(), savedSizes);
    second.shutDown();
}


TEST(MainWindow, TheFileMenuOpensAndSavesProjectsAndDropsReachTheirPane)
{
    MainWindow window;
    window.resize(1280, 800);
    window.show();
    // Takes the first menu in the bar as the File menu, so a menu put in front of it would break
    // this test.
    const QList<QAction *> file = window.menuBar()->actions().first()->menu()->actions();
    for (QAction *command : {window.openProjectZipAction(), window.openProjectFolderAction(), window.saveProjectAction(),
                             window.saveProjectAsAction()}) {
        EXPECT_TRUE(file.contains(command)) << command->text().toStdString();
        EXPECT_FALSE(command->shortcut().isEmpty()) << command->text().toStdString();
    }

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("drops"));
    // One byte of content is enough here: the drop targets must judge these files without finding
    // a valid project or theme inside.
    for (const char *name : {"book.zip", "theme.thm", "settings.txt"})
        ASSERT_TRUE(TestFiles::write(folder + QLatin1Char('/') + QLatin1String(name), "x"));
    QStringList projects;
    QStringList settings;
    QObject::connect(&window, &MainWindow::projectDropped, [&](const QString &path) { projects.append(path); });
    QObject::connect(&window, &MainWindow::settingsFileDropped, [&](const QString &path) { settings.append(path); });

    // A mixed drop is accepted for the project alone; the theme beside it is reported by neither
    // signal.
    EXPECT_TRUE(DesktopDrop::drop(window.projectDropTarget(), {folder + "/book.zip", folder + "/theme.thm"}));
    // A folder counts as a project too, and its own path is reported.
    EXPECT_TRUE(DesktopDrop::drop(window.projectDropTarget(), {folder}));
    EXPECT_FALSE(DesktopDrop::drop(window.projectDropTarget(), {folder + "/settings.txt"}));
    EXPECT_TRUE(DesktopDrop::drop(window.settingsDropTarget(), {folder + "/theme.thm"}));
    // The two panes don't stand in for each other: a project is refused on the settings side and
    // must not reach either list.
    EXPECT_FALSE(DesktopDrop::drop(window.settingsDropTarget(), {folder + "/book.zip"}));
    EXPECT_EQ(projects, (QStringList{folder + "/book.zip", folder}));
    EXPECT_EQ(settings, (QStringList{folder + "/theme.thm"}));
}

TEST(MainWindow, TheWindowAndItsSplitKeepTheirLeastSizes)
{
    MainWindow window;
    // Deliberately below the least size, so the checks pass only if the window enlarges itself.
    window.resize(800, 500);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // 900 by 600, or the whole screen when it is smaller.
    const QSize least = QSize(900, 600).boundedTo(window.screen()->availableSize());
    EXPECT_GE(window.width(), least.width());
    EXPECT_GE(window.height(), least.height());
    // Dragging the divider to 120 leaves it at 300; so does dragging it past the other side.
    QSplitter *split = window.mainSplit();
    // Wide enough for both panes to have their 300 pixels, which the checks on the divider need.
    window.resize(1280, 800);
    // Lets the layout pass the new width on to the splitter before split->width() is read.
    QCoreApplication::processEvents();
    split->setSizes({120, split->width() - 120});
    EXPECT_GE(split->sizes().at(0), 300);
    // The same limit from the other side: the right pane is asked to shrink to 100 and has to stay
    // at 300 or more.
    split->setSizes({split->width() - 100, 100});
    EXPECT_GE(split->sizes().at(1), 300);
}
