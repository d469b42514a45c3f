/*
 * Drives a real ProjectPanel with synthetic mouse, key, drag and file chooser input, then checks
 * the code it closes with and what it leaves in the stored lists of recent projects and backups.
 * The panel tests share one fixture: it clears both stores, seeds them, opens a panel and finds
 * the panel's widgets by object name or type. Expectations compare the panel with lists read back
 * through the storage classes, so a change that was shown but not saved is noticed. The last two
 * tests need no panel and check how the big buttons paint and lay out their parts.
 */
#include "ui/main/ProjectPanel.h"

#include "book/AutoSaveProject.h"
#include "book/RecentProjectItem.h"
#include "platform/UserDefaults.h"
#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"
#include "ui/controls/CellButton.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/TrackedThreads.h"
#include "ui/main/MulLineButtonCell.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "support/UrlCatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
// A double click as the windowing system delivers it: a click, then a press
// that is also reported as a double click.
void doubleClick(QWidget *widget, const QPoint &at)
{
    // The last release pairs with the second press, so no button is left down for later input. The
    // double click may already have hidden the panel by then, but the widget still exists because
    // the test owns the panel.
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, at);
}

// A published book as the writer leaves it: the start page with its title,
// the configuration and the viewer.
QString writeBook(const QString &folder, const QByteArray &title)
{
    // The configuration and the viewer matter here: the test for ignored drops writes a folder
    // with a start page alone and expects it to be refused.
    EXPECT_TRUE(TestFiles::writeTree(
        folder, {{QStringLiteral("index.html"), "<html><head><title>" + title + "</title></head><body></body></html>"},
                 {QStringLiteral("files/book.bin"), "configuration"},
                 {QStringLiteral("book.swf"), "viewer"}}));
    return folder;
}

// GoogleTest builds a new fixture object for each test, so the scratch folder member is
// initialised again before every SetUp. The two stores sit at paths chosen by the storage classes
// and outlive a fixture, which is why they are cleared explicitly.
class ProjectPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing before the test rather than after it means that a test which crashed or stopped
        // early can't pass its lists on to the next one. A missing file or folder is fine, as both
        // results are ignored.
        QFile::remove(RecentProjectItem::recentProjectFilePath());
        QDir(AutoSaveProject::backupFolder()).removeRecursively();
    }
    void TearDown() override
    {
        // Closing one popup can leave another active beneath it, so the active popup is asked for
        // again after each close. A popup left open would take the input meant for the next test.
        for (QWidget *popup = QApplication::activePopupWidget(); popup; popup = QApplication::activePopupWidget())
            popup->close();
    }

    // `count` recent projects named "Book 0", "Book 1", ... (archives that exist).
    QStringList storeRecent(int count)
    {
        // Row, name and path share one number: row 2 is "Book 2" at book2.zip. Tests rely on this
        // when they compare paths.at(70) with what the panel returns for row 70.
        QList<RecentProjectItem> items;
        QStringList paths;
        for (int row = 0; row < count; ++row) {
            paths.append(folder + QStringLiteral("/book%1.zip").arg(row));
            TestFiles::write(paths.last(), "zip");
            items.append(RecentProjectItem(QStringLiteral("Book %1").arg(row), paths.last()));
        }
        // EXPECT is used here, and in the other helpers that return a value, because the ASSERT
        // macros return without a value and compile only in void functions. A failed save is
        // recorded, but the test goes on.
        EXPECT_TRUE(RecentProjectItem::saveRecentProjectList(items));
        return paths;
    }

    // Backups "B0", "B1", ... with their zips, newest first.
    void storeBackups(int count)
    {
        QList<BackupProjectItem> backups;
        for (int index = 0; index < count; ++index) {
            const QString id = QStringLiteral("B%1").arg(index);
            // The zip is named after the identifier in the list entry, so B1 belongs to B1.zip.
            // Keep the two in step when changing how the identifiers are made.
            TestFiles::write(AutoSaveProject::backupFolder() + QLatin1Char('/') + id + QStringLiteral(".zip"), "zip");
            backups.append({id, QStringLiteral("Backup %1").arg(index), QString(), QString()});
        }
        EXPECT_TRUE(AutoSaveProject::saveBackupProjectList(backups));
    }

    // Reads the stored list, not the panel's own, so a reordering or removal that was never saved
    // makes the comparison fail.
    static QStringList storedNames()
    {
        QStringList names;
        for (const RecentProjectItem &item : RecentProjectItem::recentProjectList())
            names.append(item.name());
        return names;
    }

    // The order counts as well as the content: restoring an older backup is recognised by its
    // identifier having moved to the front.
    static QStringList backupIds()
    {
        QStringList ids;
        for (const BackupProjectItem &item : AutoSaveProject::backupProjectList())
            ids.append(item.identifier);
        return ids;
    }

    // Tests call this after filling the stores they need. Waiting for exposure gives the widgets
    // their final geometry, which the helpers that aim at row rectangles depend on. The caller
    // owns the panel, so leaving the scope destroys it.
    std::unique_ptr<ProjectPanel> openPanel()
    {
        auto panel = std::make_unique<ProjectPanel>();
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel;
    }

    // A match needs both the object name and the widget type, so renaming a control in the panel
    // or changing its class breaks the lookup. The failure is recorded and null is returned; many
    // callers dereference the result at once.
    template<typename Widget>
    static Widget *control(const ProjectPanel &panel, const char *name)
    {
        auto *widget = panel.findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    static QListView *list(const ProjectPanel &panel) { return control<QListView>(panel, "prjTableView"); }
    static void selectRow(const ProjectPanel &panel, int row)
    {
        QListView *view = list(panel);
        // This moves the current index and replaces the selection in one step, so keys that act on
        // the current row and buttons that act on the selected one refer to the same row.
        view->selectionModel()->setCurrentIndex(view->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
    }
    // Returns a list instead of one number so that a test can tell no selection from a single row
    // or several.
    static QList<int> selectedRows(const ProjectPanel &panel)
    {
        QList<int> rows;
        for (const QModelIndex &index : list(panel)->selectionModel()->selectedRows())
            rows.append(index.row());
        return rows;
    }

    // Drags `paths` over the panel and drops them, as a file manager would.
    static bool dropFiles(const ProjectPanel &panel, const QStringList &paths)
    {
        // The drop target is found by type, not by name. The mime data lives on this function's
        // stack and the events only point to it, so they must be sent synchronously; posted events
        // would outlive it.
        auto *target = panel.findChild<DragFileImport *>();
        QMimeData data;
        QList<QUrl> urls;
        for (const QString &path : paths)
            urls.append(QUrl::fromLocalFile(path));
        data.setUrls(urls);
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        // Reports the acceptance of the drop itself, not of the enter event before it.
        return drop.isAccepted();
    }

    // Drags `row` and lets it go on the list before `beforeRow` (the row
    // count: after the last row).
    static void dragRowOnList(const ProjectPanel &panel, int row, int beforeRow)
    {
        QListView *view = list(panel);
        selectRow(panel, row);
        auto *delegate = view->findChild<DragDeleteDelegate *>();
        QWidget *viewport = view->viewport();
        // The runner stands in for the blocking drag loop and plays the drop target's side itself.
        // It captures this call's locals by reference, so it may run only before this function
        // returns; the next call installs its own.
        delegate->setDragRunner([&](QDrag &drag) {
            const int rows = view->model()->rowCount();
            // With four rows, beforeRow 0 aims two pixels below the top of row 0. beforeRow 4 is
            // clamped to row 3 and aims two pixels above its bottom, which stands for the gap
            // after the last row. Without the clamp the index would be invalid and its rectangle
            // empty.
            const QRect target = view->visualRect(view->model()->index(std::min(beforeRow, rows - 1), 0));
            const QPoint at = beforeRow < rows ? QPoint(target.center().x(), target.top() + 2)
                                               : QPoint(target.center().x(), target.bottom() - 2);
            QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &drop);
            // The end point is given in global coordinates, as a real drag would end on the
            // screen. A drop that nobody accepted is reported as IgnoreAction, whatever action the
            // event still holds.
            return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction,
                                 false};
        });
        delegate->startDrag();
    }

    // Sets up the file chooser that `open` brings up on the panel and
    // confirms `chosen` in it (nothing: cancels).
    static void chooseInPanel(const ProjectPanel &panel, const std::function<void()> &open, const QStringList &chosen)
    {
        // The chooser exists only after this call, and the call must return while the chooser is
        // still open, otherwise nothing below could answer it. The assertion that follows leaves
        // only this helper; the calling test continues.
        open();
        auto *chooser = panel.findChild<QFileDialog *>();
        ASSERT_NE(chooser, nullptr);
        if (chosen.isEmpty()) {
            // The slots are invoked by name because accept is protected in QFileDialog and can't
            // be called directly from here.
            QMetaObject::invokeMethod(chooser, "reject");
        } else {
            // The folder is set first because several files are then given by bare name and are
            // looked up in it. All chosen files must therefore lie in the folder of the first one.
            chooser->setDirectory(QFileInfo(chosen.first()).absolutePath());
            QStringList quoted;
            for (const QString &path : chosen)
                quoted.append(QLatin1Char('"') + QFileInfo(path).fileName() + QLatin1Char('"'));
            // One file is selected by its full path. Several are given as the name field would
            // hold them, for example "a.png" "b.JPG", each in quotes with a space between.
            chooser->selectFile(chosen.size() == 1 ? chosen.first() : quoted.join(QLatin1Char(' ')));
            QMetaObject::invokeMethod(chooser, "accept");
        }
        // The order matters: background work finishes first, then the events it queued are
        // delivered, then objects waiting for deletion are destroyed. processEvents leaves
        // deferred deletions alone, so without the last step a closed chooser could still be found
        // by the next call on the same panel.
        TrackedThreads::shared().waitForAll();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static QAction *menuAction(const ProjectPanel &panel, const char *menuName, int index)
    {
        QMenu *menu = control<QMenu>(panel, menuName);
        // value() gives null for an index past the end, where at() would be out of bounds.
        return menu ? menu->actions().value(index) : nullptr;
    }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("panel"));
};
} // namespace

TEST_F(ProjectPanelTest, EveryChoiceClosesThePanelWithItsCode)
{
    // The list is long enough for row 70, whose code lies well past twice the base of 64.
    storeRecent(71);
    struct Case
    {
        const char *name;
        std::function<void(ProjectPanel &)> act;
        int code;
        int selectedIndex;
    };
    // A row's code is the base plus its row, so row 1 gives 65, row 2 gives 66 and row 70 gives 64
    // + 70 = 134. The numbers are written out, so moving the base makes these cases fail. Ways out
    // that choose no row expect a selected index of -1.
    const QList<Case> cases{
        {"open a demo", [](ProjectPanel &p) { QTest::mouseClick(control<CellButton>(p, "btnDemo"), Qt::LeftButton); },
         ProjectPanel::demoCode, -1},
        {"OK on row 2",
         [](ProjectPanel &p) {
             selectRow(p, 2);
             QTest::mouseClick(control<QPushButton>(p, "btnOK"), Qt::LeftButton);
         },
         66, 2},
        {"OK on row 70 of 71",
         [](ProjectPanel &p) {
             selectRow(p, 70);
             QTest::mouseClick(control<QPushButton>(p, "btnOK"), Qt::LeftButton);
         },
         134, 70},
        {"Enter on row 1",
         [](ProjectPanel &p) {
             selectRow(p, 1);
             list(p)->setFocus();
             QTest::keyClick(list(p), Qt::Key_Return);
         },
         65, 1},
        {"double click on row 3",
         [](ProjectPanel &p) {
             QListView *view = list(p);
             const QPoint at = view->visualRect(view->model()->index(3, 0)).center();
             // Item views receive their mouse events on the viewport, and visualRect uses the
             // viewport's coordinates, so the click has to go there and not to the list itself.
             doubleClick(view->viewport(), at);
         },
         67, 3},
        {"Quit", [](ProjectPanel &p) { QTest::mouseClick(control<QPushButton>(p, "btnCancel"), Qt::LeftButton); },
         ProjectPanel::quitCode, -1},
        {"Escape", [](ProjectPanel &p) { QTest::keyClick(&p, Qt::Key_Escape); }, ProjectPanel::quitCode, -1},
        {"the window's close button", [](ProjectPanel &p) { p.close(); }, ProjectPanel::quitCode, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An action closes its panel, so every case needs a new one. The stored list is filled
        // once and shared by all cases.
        const auto panel = openPanel();
        c.act(*panel);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_EQ(panel->closeMode(), c.code);
        EXPECT_EQ(panel->result(), c.code);
        EXPECT_EQ(panel->selectedIndex(), c.selectedIndex);
    }
}

TEST_F(ProjectPanelTest, TheModalRunReturnsTheCodeAndStartUpFindsThePathOfTheRow)
{
    const QStringList paths = storeRecent(71);
    ProjectPanel panel;
    // exec() blocks, so the click is queued beforehand and runs once the modal loop has started.
    QTimer::singleShot(0, &panel, [&panel] {
        selectRow(panel, 70);
        QTest::mouseClick(control<QPushButton>(panel, "btnOK"), Qt::LeftButton);
    });
    const int code = panel.exec();
    EXPECT_EQ(code, 134);
    // The row is recovered by subtracting the base, 134 - 64 = 70, and the path is asked for after
    // the panel has closed. Row 71 is the first one past the end; it and -1 must give an empty
    // path.
    EXPECT_EQ(panel.getSelectedPath(code - ProjectPanel::recentProjectBase), paths.at(70));
    EXPECT_TRUE(panel.getSelectedPath(71).isEmpty());
    EXPECT_TRUE(panel.getSelectedPath(-1).isEmpty());
}

TEST_F(ProjectPanelTest, TheListShowsTheStoredOrderWithTheFirstRowSelected)
{
    storeRecent(3);
    const auto panel = openPanel();
    QStringList shown;
    for (const RecentProjectItem &item : panel->recentList())
        shown.append(item.name());
    EXPECT_EQ(shown, storedNames());
    // Comparing with the stored list alone would also pass if both were empty or equally wrong, so
    // the names are spelled out too.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Book 0"), QStringLiteral("Book 1"), QStringLiteral("Book 2")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{0});
    EXPECT_TRUE(control<QPushButton>(*panel, "btnOK")->isEnabled());
}

TEST_F(ProjectPanelTest, AnEmptyOrUnreadableListLeavesNothingToOpen)
{
    // The first content is a well-formed list without entries, the second can't be parsed. Both
    // must leave the panel in the same state: no rows, no selection and a disabled OK button.
    for (const QByteArray &content : {QByteArray("<prjs></prjs>"), QByteArray("\x01\x02 not a list <<<")}) {
        SCOPED_TRACE(content.constData());
        ASSERT_TRUE(TestFiles::write(RecentProjectItem::recentProjectFilePath(), content));
        const auto panel = openPanel();
        EXPECT_TRUE(panel->recentList().isEmpty());
        EXPECT_TRUE(selectedRows(*panel).isEmpty());
        auto *ok = control<QPushButton>(*panel, "btnOK");
        EXPECT_FALSE(ok->isEnabled());
        list(*panel)->setFocus();
        QTest::keyClick(list(*panel), Qt::Key_Return);
        EXPECT_TRUE(panel->isVisible()) << "Enter opens nothing";
    }
}

TEST_F(ProjectPanelTest, ADoubleClickBelowTheRowsDoesNothing)
{
    storeRecent(2);
    const auto panel = openPanel();
    QListView *view = list(*panel);
    const QRect last = view->visualRect(view->model()->index(1, 0));
    // Makes sure there is blank space under the last row. The click lands 15 pixels below it, so a
    // margin of 20 keeps it inside the viewport but off every row.
    ASSERT_LT(last.bottom() + 20, view->viewport()->height());
    doubleClick(view->viewport(), QPoint(last.center().x(), last.bottom() + 15));
    EXPECT_TRUE(panel->isVisible());
    // A panel that is still open already reports the quit code, so the visibility check above is
    // what shows that nothing was chosen.
    EXPECT_EQ(panel->closeMode(), ProjectPanel::quitCode);
}

TEST_F(ProjectPanelTest, DraggedRowsMoveAndTheNewOrderIsStored)
{
    storeRecent(4);
    const auto panel = openPanel();
    dragRowOnList(*panel, 3, 0);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 3"), QStringLiteral("Book 0"), QStringLiteral("Book 1"),
                                          QStringLiteral("Book 2")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{0}) << "the moved row stays selected";

    // Moves the same book back: row 0 goes behind the last row, which restores the first order,
    // and it ends at row 3 because the others move up by one.
    dragRowOnList(*panel, 0, 4);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 0"), QStringLiteral("Book 1"), QStringLiteral("Book 2"),
                                          QStringLiteral("Book 3")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{3});
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ProjectPanelTest, RowsDraggedOutOfThePanelAreRemovedFromTheStoredList)
{
    storeRecent(3);
    const auto panel = openPanel();
    selectRow(*panel, 1);
    auto *delegate = list(*panel)->findChild<DragDeleteDelegate *>();
    // The point lies 200 pixels to the right of the panel's frame. The runner sends no events at
    // all; it only reports that the drag ended there and that no target took it.
    const QPoint outside = panel->frameGeometry().topRight() + QPoint(200, 50);
    delegate->setDragRunner([outside](QDrag &) { return DragDeleteEnd{outside, Qt::IgnoreAction, false}; });
    delegate->startDrag();
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 0"), QStringLiteral("Book 2")}));
    EXPECT_EQ(panel->recentList().size(), 2);
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ProjectPanelTest, KeysMoveAndRemoveTheSelectedRow)
{
    storeRecent(3);
    const auto panel = openPanel();
    QListView *view = list(*panel);
    view->setFocus();
    selectRow(*panel, 0);
    QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 1"), QStringLiteral("Book 0"), QStringLiteral("Book 2")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{1});
    QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
    // The first Alt+Up brings the book back to row 0. The second has nowhere to go and must change
    // neither the order nor the selection.
    QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 0"), QStringLiteral("Book 1"), QStringLiteral("Book 2")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{0});

    selectRow(*panel, 2);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("Book 0"), QStringLiteral("Book 1")}));
    EXPECT_EQ(selectedRows(*panel), QList<int>{1}) << "the row before takes the selection";
    // Two more deletions without selecting anything in between: row 1 goes first, then row 0. The
    // list empties only if the selection moves on after the first one.
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_TRUE(storedNames().isEmpty());
    EXPECT_FALSE(control<QPushButton>(*panel, "btnOK")->isEnabled());
    EXPECT_TRUE(panel->isVisible());
}

TEST_F(ProjectPanelTest, ABookDroppedOnThePanelJoinsTheListFirstAndOpens)
{
    storeRecent(2);
    const QString book = writeBook(folder + QStringLiteral("/Harbour"), "Harbour Guide");
    struct Case
    {
        const char *name;
        QString dropped;
    };
    // Both forms must end up as the same stored path, the folder. The second round starts from the
    // list the first one left, so it also covers a book that is already listed: two seeded books
    // plus this one make three both times.
    for (const Case &c : {Case{"the folder", book}, Case{"its start page", book + QStringLiteral("/index.html")}}) {
        SCOPED_TRACE(c.name);
        const auto panel = openPanel();
        EXPECT_TRUE(dropFiles(*panel, {c.dropped}));
        EXPECT_FALSE(panel->isVisible());
        // The base itself stands for row 0, so this code also says that the dropped book was put
        // first.
        EXPECT_EQ(panel->closeMode(), ProjectPanel::recentProjectBase);
        EXPECT_EQ(panel->getSelectedPath(0), book);
        const QList<RecentProjectItem> stored = RecentProjectItem::recentProjectList();
        ASSERT_EQ(stored.size(), 3) << "a book already listed is listed once";
        EXPECT_EQ(stored.at(0).name(), QStringLiteral("Harbour Guide"));
        EXPECT_EQ(stored.at(0).path(), book);
    }
}

TEST_F(ProjectPanelTest, ADroppedItemThatIsNoBookIsIgnored)
{
    storeRecent(1);
    const QString notABook = folder + QStringLiteral("/Photos");
    ASSERT_TRUE(TestFiles::write(notABook + QStringLiteral("/index.html"), "<title>Photos</title>"));
    const auto panel = openPanel();
    // This folder has a start page but neither configuration nor viewer. The next drop names a
    // file that was never created. The same panel has to survive both.
    dropFiles(*panel, {notABook});
    dropFiles(*panel, {folder + QStringLiteral("/notes.txt")});
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(storedNames(), QStringList{QStringLiteral("Book 0")});
    EXPECT_FALSE(control<QLabel>(*panel, "lblMessage")->isVisible()) << "a drop is refused without a word";
}

TEST_F(ProjectPanelTest, OpenAProjectTakesABookAndRefusesAnythingElseInPlace)
{
    storeRecent(1);
    const QString book = writeBook(folder + QStringLiteral("/Atlas"), "World Atlas");
    const QString plain = folder + QStringLiteral("/Plain");
    QDir().mkpath(plain);
    const auto panel = openPanel();
    // The refusal must leave the panel usable, as the second choice below is made on the same one.
    // The message names only the last part of the path.
    chooseInPanel(*panel, [&] { menuAction(*panel, "openMenu", 0)->trigger(); }, {plain});
    EXPECT_TRUE(panel->isVisible());
    auto *message = control<QLabel>(*panel, "lblMessage");
    EXPECT_TRUE(message->isVisible());
    EXPECT_EQ(message->text(), QStringLiteral("This is not a book project: Plain"));

    chooseInPanel(*panel, [&] { menuAction(*panel, "openMenu", 0)->trigger(); }, {book});
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->closeMode(), ProjectPanel::recentProjectBase);
    EXPECT_EQ(storedNames(), (QStringList{QStringLiteral("World Atlas"), QStringLiteral("Book 0")}));
    EXPECT_EQ(panel->getSelectedPath(0), book);
}

TEST_F(ProjectPanelTest, CreateANewProjectKeepsTheChosenFilesForStartUp)
{
    const QString pdf = folder + QStringLiteral("/manual.pdf");
    // The upper case suffix checks that images are accepted whatever the case of their extension.
    // The names are listed in sorted order because the result is sorted before it is compared.
    const QStringList images{folder + QStringLiteral("/a.png"), folder + QStringLiteral("/b.JPG")};
    for (const QString &file : images + QStringList{pdf})
        ASSERT_TRUE(TestFiles::write(file, "data"));

    const auto cancelled = openPanel();
    // An empty choice makes the helper cancel the chooser.
    chooseInPanel(*cancelled, [&] { menuAction(*cancelled, "newMenu", 0)->trigger(); }, {});
    EXPECT_TRUE(cancelled->isVisible()) << "a cancelled chooser leaves the panel open";
    EXPECT_EQ(cancelled->importKind(), ProjectPanel::ImportKind::None);

    const auto fromPdf = openPanel();
    chooseInPanel(*fromPdf, [&] { menuAction(*fromPdf, "newMenu", 0)->trigger(); }, {pdf});
    EXPECT_EQ(fromPdf->closeMode(), ProjectPanel::newProjectCode);
    EXPECT_EQ(fromPdf->importKind(), ProjectPanel::ImportKind::Pdf);
    EXPECT_EQ(fromPdf->importFiles(), QStringList{pdf});

    const auto fromImages = openPanel();
    chooseInPanel(*fromImages, [&] { menuAction(*fromImages, "newMenu", 1)->trigger(); }, images);
    EXPECT_EQ(fromImages->closeMode(), ProjectPanel::newProjectCode);
    EXPECT_EQ(fromImages->importKind(), ProjectPanel::ImportKind::Images);
    // The chooser may return the files in another order than they were named, so only the set is
    // compared.
    QStringList chosen = fromImages->importFiles();
    chosen.sort();
    EXPECT_EQ(chosen, images);
}

TEST_F(ProjectPanelTest, RestoreOpensTheNewestBackupOrOneChosenFromItsMenu)
{
    // Opened before any backup is stored, so this panel shows the state with nothing to restore.
    const auto without = openPanel();
    EXPECT_FALSE(control<CellButton>(*without, "btnLastProject")->isEnabled()) << "no backups, nothing to restore";

    storeBackups(3);
    const auto plain = openPanel();
    QTest::mouseClick(control<CellButton>(*plain, "btnLastProject"), Qt::LeftButton);
    EXPECT_EQ(plain->closeMode(), ProjectPanel::backupCode);
    EXPECT_EQ(backupIds(), (QStringList{QStringLiteral("B0"), QStringLiteral("B1"), QStringLiteral("B2")}));

    const auto panel = openPanel();
    auto *restore = control<CellButton>(*panel, "btnLastProject");
    auto *menu = control<QMenu>(*panel, "backupMenu");
    struct Way
    {
        const char *name;
        std::function<void()> open;
    };
    const QList<Way> ways{
        {"Ctrl+click", [&] { QTest::mouseClick(restore, Qt::LeftButton, Qt::ControlModifier); }},
        {"the menu key", [&] { QTest::keyClick(restore, Qt::Key_Menu); }},
        {"Shift+F10", [&] { QTest::keyClick(restore, Qt::Key_F10, Qt::ShiftModifier); }},
        {"right click",
         [&] {
             // A widget learns of a right click through a context menu event, so one is built by
             // hand, with the point in both widget and global coordinates.
             QContextMenuEvent event(QContextMenuEvent::Mouse, restore->rect().center(),
                                     restore->mapToGlobal(restore->rect().center()));
             QCoreApplication::sendEvent(restore, &event);
         }},
    };
    for (const Way &way : ways) {
        SCOPED_TRACE(way.name);
        way.open();
        EXPECT_TRUE(menu->isVisible());
        EXPECT_TRUE(panel->isVisible()) << "the menu opens nothing yet";
        // Hidden again so that the next way has to open the menu itself; otherwise its visibility
        // check would prove nothing.
        menu->hide();
    }
    ASSERT_EQ(menu->actions().size(), 3);
    // Read before the action is triggered, because triggering it reorders the list and index 1
    // would then be another backup.
    const QString date = AutoSaveProject::backupProjectList().at(1).dateDiscript;
    EXPECT_EQ(menu->actions().at(1)->text(), QStringLiteral("Backup 1|") + date);

    menu->actions().at(1)->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->closeMode(), ProjectPanel::backupCode);
    // The closing code is the same as for the plain click, so the chosen backup is told apart by
    // its place: B0, B1, B2 becomes B1, B0, B2.
    EXPECT_EQ(backupIds(), (QStringList{QStringLiteral("B1"), QStringLiteral("B0"), QStringLiteral("B2")}));
}

TEST_F(ProjectPanelTest, TheHomepageButtonOpensTheAddressOfTheSettingAndKeepsThePanel)
{
    const QString key = QStringLiteral("output/appWebsite");
    // The catcher is given both schemes, so a file address handed on by mistake would appear among
    // the opened ones and fail the final comparison.
    UrlCatcher catcher({QStringLiteral("https"), QStringLiteral("file")});
    // The setting is written before the panel is built, and each panel lives in its own block so
    // that it is gone before the setting changes.
    UserDefaults::standard().setValue(key, QStringLiteral("https://books.example/studio"));
    {
        const auto panel = openPanel();
        auto *button = control<CellButton>(*panel, "btnPurchase");
        EXPECT_EQ(button->cellAs<MulLineButtonCell>()->control().comment(), QStringLiteral("https://books.example/studio"));
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(panel->isVisible());
    }
    UserDefaults::standard().setValue(key, QStringLiteral("file:///etc/passwd"));
    {
        const auto panel = openPanel();
        QTest::mouseClick(control<CellButton>(*panel, "btnPurchase"), Qt::LeftButton);
    }
    // Removed before the final check, so the value doesn't reach later tests even if that check
    // fails.
    UserDefaults::standard().remove(key);
    EXPECT_EQ(catcher.opened, QList<QUrl>{QUrl(QStringLiteral("https://books.example/studio"))})
        << "only a web address goes to the browser";
}

TEST_F(ProjectPanelTest, TheKeyboardReachesEveryControlAndEnterPressesTheFocusedButton)
{
    // Tab skips disabled widgets. The recent projects enable btnOK and the backup enables
    // btnLastProject, so both are needed to reach all eight controls.
    storeRecent(2);
    storeBackups(1);
    const auto panel = openPanel();
    const QStringList expected{QStringLiteral("btnDemo"),     QStringLiteral("btnNew"),
                               QStringLiteral("btnOpenProject"), QStringLiteral("btnLastProject"),
                               QStringLiteral("btnPurchase"), QStringLiteral("prjTableView"),
                               QStringLiteral("btnOK"),       QStringLiteral("btnCancel")};
    control<CellButton>(*panel, "btnDemo")->setFocus(Qt::TabFocusReason);
    QStringList reached{panel->focusWidget()->objectName()};
    for (int step = 1; step < expected.size(); ++step) {
        // The focused widget is asked for again at every step, since each Tab moves the focus.
        // Seven steps from the first control reach the eighth.
        QTest::keyClick(panel->focusWidget(), Qt::Key_Tab);
        reached.append(panel->focusWidget()->objectName());
    }
    EXPECT_EQ(reached, expected);
    for (const QString &name : expected)
        EXPECT_FALSE(panel->findChild<QWidget *>(name)->accessibleName().isEmpty()) << name.toStdString();

    control<CellButton>(*panel, "btnDemo")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(panel->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(panel->closeMode(), ProjectPanel::demoCode) << "Enter on a big button presses it, not Open";
}

TEST(MulLineButtonCell, HoverShowsABorderAndAPressAGreyGround)
{
    MulLineButtonCell cell;
    cell.setTitle(QStringLiteral("Open a demo"));
    cell.control().setComment(QStringLiteral("A comment"));
    const QSize size(300, 60);
    // Every drawing starts from a fully transparent image, so an alpha of zero means that nothing
    // was painted at that pixel.
    const auto drawn = [&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        cell.drawWithFrame(painter, QRectF(QPointF(0, 0), size));
        return image;
    };
    // For the 300 by 60 button this is (150, 1), on the top border, and the next point is (296,
    // 30), near the right end and clear of the border. One shows the hover frame, the other the
    // pressed ground.
    const QPoint edge(size.width() / 2, 1);
    const QPoint inside(size.width() - 4, size.height() / 2);
    const QImage idle = drawn();
    EXPECT_EQ(qAlpha(idle.pixel(edge)), 0);
    cell.mouseEntered();
    const QImage hovered = drawn();
    EXPECT_EQ(QColor(hovered.pixel(edge)).rgb(), MulLineButtonCell::hoverBorderColor().rgb());
    EXPECT_EQ(qAlpha(hovered.pixel(inside)), 0);
    // The pointer is still over the cell here, so the missing border comes from the disabled state
    // alone.
    cell.setEnabled(false);
    EXPECT_EQ(qAlpha(drawn().pixel(edge)), 0) << "a disabled button shows no hover";
    cell.setEnabled(true);
    cell.setHighlighted(true);
    const QImage pressed = drawn();
    EXPECT_GT(qAlpha(pressed.pixel(inside)), 0);
    // Set while the cell is still hovered and highlighted. The image must equal an empty one, so
    // the texts have to vanish along with border and ground.
    cell.setTransparent(true);
    const QImage none = drawn();
    EXPECT_EQ(none, [&] {
        QImage empty(size, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

TEST(MulLineButtonCtrlView, TheTextsSitRightOfThePictureAndTheCommentBelowTheTitle)
{
    const QFont font;
    const QSize preferred = MulLineButtonCtrlView::preferredSize(font);
    EXPECT_GE(preferred.height(), MulLineButtonCtrlView::pictureSide);
    // Uses exactly the preferred size, so the checks below show that this size is enough to hold
    // all three parts.
    const QRectF frame(QPointF(0, 0), preferred);
    const MulLineButtonCtrlView::Layout parts = MulLineButtonCtrlView::layout(frame, font);
    EXPECT_TRUE(frame.contains(parts.image));
    EXPECT_TRUE(frame.contains(parts.title));
    EXPECT_TRUE(frame.contains(parts.comment));
    EXPECT_GT(parts.title.left(), parts.image.right());
    // The comment may touch the title, whereas the title must start strictly to the right of the
    // picture.
    EXPECT_GE(parts.comment.top(), parts.title.bottom());
    const QFontMetricsF comment(MulLineButtonCtrlView::commentFont(font));
    // Two lines take one line spacing plus the height of the second line. With a spacing of 15 and
    // a height of 14 that is 29, and the half pixel of tolerance lets 28.5 pass for fractional
    // font metrics.
    EXPECT_GE(parts.comment.height() + 0.5, comment.lineSpacing() + comment.height()) << "room for two comment lines";
}

