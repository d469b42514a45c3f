/*
 * Drives the image-import dialog through its own widgets and checks the list it keeps and the
 * pages it makes. A fixture gives each of its tests a new window, a scratch folder for small
 * generated PNGs and a clean set of alert answers. Files enter by doWithDragResult() or by a
 * simulated drop, are then reordered, removed or sorted, and are compared by base name through
 * fileList(). An import runs on after the call that starts it, so those tests set up a signal spy
 * first, start the import, and then wait for finished or importStopped before looking at the
 * outcome.
 */
#include "ui/pages/ImportImageDelegate.h"

#include "core/AppSettings.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/ImageFileList.h"
#include "pages/ImageHelpGuide.h"
#include "platform/AppPaths.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"

#include "support/DesktopDrop.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {
// Strips the folder and the last suffix, so "/some/folder/p10.png" becomes "p10" and the expected
// lists need not know the scratch folder.
QStringList namesOf(const QStringList &paths)
{
    QStringList names;
    for (const QString &path : paths)
        names.append(QFileInfo(path).completeBaseName());
    return names;
}

// findChild() gives null for a name no child has, and the callers use the result directly, so the
// names passed must match the object names set in the window.
QPushButton *button(const ImportImageDelegate &window, const char *name)
{
    return window.findChild<QPushButton *>(QLatin1String(name));
}

// GoogleTest builds a new fixture object for each test, so the window, its list and `m_opened`
// never carry over. The alert answers are static in LogAlert and do carry over, which is why
// SetUp() and TearDown() reset them.
class ImportImageDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("images"));
        LogAlert::setTestAnswers({});
        // Records the path in place of opening it, so a test can tell which files the window asked
        // to open.
        m_window.setFileOpener([this](const QString &path) { m_opened.append(path); });
        m_window.show();
        // A fatal failure in SetUp() keeps the test body from running, so no test sends clicks or
        // keys to a window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // An image whose width tells it apart: 100 + 10 * `tag` by 80.
    QString image(const QString &name, int tag)
    {
        const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
        QImage picture(100 + 10 * tag, 80, QImage::Format_RGB32);
        // The hue stays in 0 to 359 but repeats after nine tags (tag 9 gives 360 % 360 = 0), so
        // tests must tell pictures apart by width, not by colour.
        picture.fill(QColor::fromHsv((tag * 40) % 360, 200, 220));
        EXPECT_TRUE(picture.save(path));
        return path;
    }
    // Images a to e, in that order.
    void addLetters()
    {
        QStringList paths;
        int tag = 0;
        for (const char *name : {"a", "b", "c", "d", "e"})
            paths.append(image(QLatin1String(name), tag++));
        m_window.doWithDragResult(paths);
        // An ASSERT in a helper leaves the helper alone, not the calling test. The list must have
        // been empty before the call, or this comparison fails.
        ASSERT_EQ(namesOf(m_window.fileList()), (QStringList{"a", "b", "c", "d", "e"}));
    }
    void select(const QList<int> &rows)
    {
        // The rows are gathered first and applied in one go, because ClearAndSelect drops the
        // former selection: applied row by row it would leave just the last one selected.
        QItemSelection selection;
        for (int row : rows)
            selection.select(m_window.fileModel()->index(row), m_window.fileModel()->index(row));
        m_window.tableView()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect |
                                                                      QItemSelectionModel::Rows);
    }
    QList<int> selectedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : m_window.tableView()->selectionModel()->selectedRows())
            rows.append(index.row());
        // The selection model promises no row order, so the rows are sorted to compare them with a
        // fixed list.
        std::sort(rows.begin(), rows.end());
        return rows;
    }
    // Drags the selected rows and lets them go over the list, before `row`.
    void dragSelectedBefore(int row)
    {
        auto *delegate = m_window.tableView()->findChild<DragDeleteDelegate *>();
        ASSERT_TRUE(delegate);
        QWidget *viewport = m_window.tableView()->viewport();
        // Takes the place of the blocking drag loop and delivers the events itself. It captures
        // locals of this call by reference, so it is valid for the startDrag() below and no
        // longer; a later drag has to set its own runner.
        delegate->setDragRunner([&](QDrag &drag) {
            // Standing aside, the drop target lets the list take the drop.
            EXPECT_FALSE(m_window.findChild<DragFileImport *>()->isVisible());
            const int count = m_window.fileModel()->rowCount();
            // A point 2 pixels below a row's top edge means "before this row". There is no row to
            // aim at past the end, so with 5 rows and `row` 5 the cell is that of row 4 and the
            // point lies 2 pixels above its bottom edge, meaning "after the last".
            const QRect cell = m_window.tableView()->visualRect(m_window.fileModel()->index(std::min(row, count - 1)));
            const QPoint at = row < count ? QPoint(cell.center().x(), cell.top() + 2)
                                          : QPoint(cell.center().x(), cell.bottom() - 2);
            // In a real drag a widget gets the enter event before the drop, so the viewport is
            // sent both in that order.
            QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &enter);
            QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &drop);
            // A drop that nobody accepted is reported as IgnoreAction, the way a refused drag
            // ends.
            return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, false};
        });
        delegate->startDrag();
        // The runner has finished by the time startDrag() returns, and the drop target must be
        // back to take files from outside again.
        EXPECT_TRUE(m_window.findChild<DragFileImport *>()->isVisible());
    }

    QString m_folder;
    ImportImageDelegate m_window;
    QStringList m_opened;
};
} // namespace

TEST_F(ImportImageDelegateTest, RowsDraggedInsideTheListLandAsOneBlockAndStaySelected)
{
    addLetters();
    struct Case
    {
        // `before` is a position in the list as it stands before the move, and `selected` holds
        // positions after it. Moving rows 1 and 2 (b, c) before 4 puts them ahead of e; with two
        // rows gone from above, the block starts at 4 - 2 = 2, hence {2, 3}.
        QList<int> rows;
        int before;
        QStringList order;
        QList<int> selected;
    };
    const QList<Case> cases{
        {{1, 2}, 4, {"a", "d", "b", "c", "e"}, {2, 3}},
        {{3, 4}, 0, {"d", "e", "a", "b", "c"}, {0, 1}},
        {{0}, 5, {"b", "c", "d", "e", "a"}, {4}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order.join(QLatin1Char(' ')).toStdString());
        // Each case starts from a to e again; without clearing, addLetters() would meet the rows
        // left by the case before and its own check would fail.
        m_window.onClearAll();
        addLetters();
        select(c.rows);
        dragSelectedBefore(c.before);
        EXPECT_EQ(namesOf(m_window.fileList()), c.order);
        EXPECT_EQ(selectedRows(), c.selected);
    }
}

TEST_F(ImportImageDelegateTest, RowsDraggedOutOfTheWindowAreRemoved)
{
    addLetters();
    select({1, 3});
    auto *delegate = m_window.tableView()->findChild<DragDeleteDelegate *>();
    delegate->setDragRunner([&](QDrag &) {
        // Sends no event and just reports how the drag ended: 200 pixels right of the window's
        // frame, with no drop accepted. That is what makes the delegate remove the dragged rows,
        // here b and d.
        return DragDeleteEnd{m_window.frameGeometry().topRight() + QPoint(200, 50), Qt::IgnoreAction, false};
    });
    delegate->startDrag();
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"a", "c", "e"}));
}

TEST_F(ImportImageDelegateTest, ButtonsMoveTheSelectionAsABlockAndRemoveOrClearRows)
{
    addLetters();
    select({0});
    EXPECT_FALSE(button(m_window, "btnMoveUp")->isEnabled());
    EXPECT_TRUE(button(m_window, "btnMoveDown")->isEnabled());
    // Called directly, this gets past the disabled button, so the slot itself has to leave the
    // order alone when the block is already at the top.
    m_window.onMoveUp();
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"a", "b", "c", "d", "e"}));

    // c and d step over e together and the selection follows them to rows 3 and 4, the end of the
    // list, which turns Move Down off.
    select({2, 3});
    m_window.onMoveDown();
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"a", "b", "e", "c", "d"}));
    EXPECT_EQ(selectedRows(), (QList<int>{3, 4}));
    EXPECT_FALSE(button(m_window, "btnMoveDown")->isEnabled());

    // The list is now a b e c d, so these rows are b and c with e between them. A move closes the
    // gap: the block lands one row above its first member, giving b c a e d.
    select({1, 3});
    m_window.onMoveUp();
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"b", "c", "a", "e", "d"}));
    EXPECT_EQ(selectedRows(), (QList<int>{0, 1}));

    // The keys of the list do the same.
    m_window.tableView()->setFocus();
    // Row 4 is d. Alt+Up carries it over e, and Delete then removes d, not e, which shows that the
    // selection moved along with the row.
    select({4});
    QTest::keyClick(m_window.tableView(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"b", "c", "a", "d", "e"}));
    QTest::keyClick(m_window.tableView(), Qt::Key_Delete);
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"b", "c", "a", "e"}));
    EXPECT_FALSE(button(m_window, "btnRemove")->isEnabled());

    select({0, 2});
    button(m_window, "btnRemove")->click();
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"c", "e"}));
    button(m_window, "btnClearAll")->click();
    EXPECT_TRUE(m_window.fileList().isEmpty());
    EXPECT_FALSE(m_window.btnImport()->isEnabled());
}

TEST_F(ImportImageDelegateTest, TheHeaderAndTheOrderChoiceSortTheWholeList)
{
    m_window.doWithDragResult({image(QStringLiteral("p10"), 1), image(QStringLiteral("p9"), 2), image(QStringLiteral("P1"), 3)});
    // The starting order ignores case and compares numbers by value, so 9 comes before 10 although
    // "p10" was added first.
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"P1", "p9", "p10"}));
    QHeaderView *header = m_window.tableView()->header();
    // 20 pixels into the section keeps the click off its edge, where a header takes a press as the
    // start of a resize. The click goes to the viewport because that is the widget receiving mouse
    // events in a scroll area.
    const QPoint middle(header->sectionViewportPosition(0) + 20, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, middle);
    EXPECT_EQ(m_window.sortMode(), 1);
    EXPECT_EQ(m_window.fileModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("File path  [Sequence = 1]"));
    // Mode 1 compares character by character: "p10" precedes "p9" because '1' sorts before '9'.
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"P1", "p10", "p9"}));

    auto *order = m_window.findChild<QComboBox *>(QStringLiteral("sortOrder"));
    EXPECT_EQ(order->currentIndex(), 1);
    order->setFocus();
    order->setCurrentIndex(4);
    // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
    // the test emits it to stand for one. Mode 4 then gives the exact reverse of the starting
    // order.
    emit order->activated(4);
    EXPECT_EQ(m_window.sortMode(), 4);
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"p10", "p9", "P1"}));
}

TEST_F(ImportImageDelegateTest, DroppedFilesAndFoldersAreAddedAndWhatCannotBeAPageIsNamedWithItsReason)
{
    const QString good = image(QStringLiteral("good"), 1);
    const QString damaged = QDir(m_folder).filePath(QStringLiteral("damaged.png"));
    ASSERT_TRUE(TestFiles::write(damaged, "\x89PNG and nothing more"));
    const QString album = QDir(m_folder).filePath(QStringLiteral("album"));
    // QImage::save() does not create folders, so the album must exist before the picture is
    // written into it.
    QDir().mkpath(album);
    QImage(30, 30, QImage::Format_RGB32).save(QDir(album).filePath(QStringLiteral("inside.jpg")));
    // Just a path: no file is ever written there.
    const QString missing = QDir(m_folder).filePath(QStringLiteral("gone.png"));

    auto *dropTarget = m_window.findChild<DragFileImport *>();
    ASSERT_TRUE(dropTarget);
    // The drop counts as taken although two of its four paths cannot become pages; those are
    // reported afterwards by an alert.
    EXPECT_TRUE(DesktopDrop::drop(dropTarget, {good, damaged, album, missing}));

    // The list is not in drop order. "album/inside.jpg" stands before "good.png", which fits
    // sorting by path; by name alone "good" would come first.
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"inside", "good"}));
    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    // Both failures share one alert, with one line per file in the form "name: reason".
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).message, QStringLiteral("These files were not added:"));
    const QStringList lines = alerts.at(0).text.split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QLatin1String("damaged.png: "))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(0).contains(QLatin1String("damaged"))) << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("gone.png: "))) << lines.at(1).toStdString();

    // Files of other kinds never pass the drop target.
    const QString notes = QDir(m_folder).filePath(QStringLiteral("notes.txt"));
    TestFiles::write(notes, "text");
    EXPECT_FALSE(DesktopDrop::drop(dropTarget, {notes}));
    EXPECT_EQ(m_window.fileList().size(), 2);
}

TEST_F(ImportImageDelegateTest, ImportMakesOnePagePerFileInListOrderAndClosesWithOne)
{
    // The window is not handed any settings, so the level is set on the shared instance rather
    // than left to whatever is stored there.
    AppSettings::shareInstance().setImportQualityLevel(0);
    m_window.doWithDragResult({image(QStringLiteral("first"), 1), image(QStringLiteral("second"), 2),
                               image(QStringLiteral("third"), 3)});
    // Moving the third file up makes the list order differ from both the order of adding and the
    // sorted order, so the widths checked below can only come from the list as arranged.
    select({2});
    m_window.onMoveUp();
    ASSERT_EQ(namesOf(m_window.fileList()), (QStringList{"first", "third", "second"}));
    QSignalSpy finished(&m_window, &QDialog::finished);

    QTest::keyClick(&m_window, Qt::Key_Return);
    // The key press returns with the import still under way; it completes while wait() below runs
    // the event loop, so the busy state can be checked here.
    EXPECT_TRUE(m_window.isImporting());
    EXPECT_TRUE(m_window.findChild<QWidget *>(QStringLiteral("tipView"))->isVisible());
    EXPECT_FALSE(button(m_window, "btnAdd")->isEnabled());
    ASSERT_TRUE(finished.wait(60000));

    EXPECT_EQ(finished.first().first().toInt(), QDialog::Accepted);
    EXPECT_EQ(m_window.closeMode(), 1);
    ASSERT_TRUE(m_window.flashPageSource());
    const FlashPageList &pages = m_window.flashPageSource()->pages();
    ASSERT_EQ(pages.size(), 3);
    QList<int> widths;
    for (const FlashPageRef &page : pages)
        widths.append(QImageReader(page->pageFilePath()).size().width());
    // Width is 100 + 10 * tag, so first, third and second (tags 1, 3, 2) give 110, 130 and 120.
    // The page size reported below is that of the first page, 110 by 80.
    EXPECT_EQ(widths, (QList<int>{110, 130, 120}));
    EXPECT_EQ(m_window.flashPageSource()->thumbPages().size(), 3);
    EXPECT_EQ(m_window.pageWidth(), 110);
    EXPECT_EQ(m_window.pageHeight(), 80);
    EXPECT_TRUE(LogAlert::askedAlerts().isEmpty());
}

TEST_F(ImportImageDelegateTest, AFailedImportNamesTheFileAndKeepsTheListForAnotherTry)
{
    const QString good = image(QStringLiteral("good"), 1);
    const QString spoiled = image(QStringLiteral("spoiled"), 2);
    // Both files must be good pictures at this point, because a damaged one is already refused
    // while adding and would never reach the import.
    m_window.doWithDragResult({good, spoiled});
    // Spoiled after it was added.
    ASSERT_TRUE(TestFiles::write(spoiled, "no longer a picture"));
    // Resized pages read every picture.
    m_window.findChild<QWidget *>(QStringLiteral("btnOrginQuality"))->setProperty("checked", false);
    QSignalSpy stopped(&m_window, &ImportImageDelegate::importStopped);

    m_window.onStartImport();
    ASSERT_TRUE(stopped.wait(60000));

    // A failed import leaves everything as it was before the start: window open, no page source,
    // both files listed and Import enabled, so the user can try again.
    EXPECT_EQ(m_window.closeMode(), 0);
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.flashPageSource());
    EXPECT_EQ(namesOf(m_window.fileList()), (QStringList{"good", "spoiled"}));
    EXPECT_TRUE(m_window.btnImport()->isEnabled());
    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts.at(0).message, QStringLiteral("Failed to import!"));
    EXPECT_TRUE(alerts.at(0).text.startsWith(QLatin1String("spoiled.png: "))) << alerts.at(0).text.toStdString();
}

TEST_F(ImportImageDelegateTest, CancelAsksFirstThenStopsTheImportAndKeepsTheWindowOpen)
{
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many.append(image(QStringLiteral("image%1").arg(i), i));
    m_window.doWithDragResult(many);
    QSignalSpy stopped(&m_window, &ImportImageDelegate::importStopped);

    // The answers are used in turn: the first request to cancel is refused and the import goes on,
    // the second is confirmed.
    LogAlert::setTestAnswers({false, true});
    m_window.onStartImport();
    m_window.onCancel();
    EXPECT_TRUE(m_window.isImporting());
    EXPECT_TRUE(m_window.btnCancel()->isEnabled());
    QTest::keyClick(&m_window, Qt::Key_Escape);
    // Once confirmed, Cancel stays off until the import has really stopped, and it is enabled
    // again after importStopped.
    EXPECT_FALSE(m_window.btnCancel()->isEnabled());
    ASSERT_TRUE(stopped.wait(60000));

    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_EQ(alerts.at(0).kind, LogAlert::Kind::OKCancel);
    EXPECT_EQ(alerts.at(0).text, QStringLiteral("Are you sure you want to cancel the import progress?"));
    EXPECT_TRUE(m_window.isVisible());
    EXPECT_FALSE(m_window.isImporting());
    EXPECT_FALSE(m_window.flashPageSource());
    // The expected order is worked out with sort mode 0, as the window's order choice was never
    // touched.
    EXPECT_EQ(m_window.fileList(), ImageFileList::sortedPaths(many, 0));
    EXPECT_TRUE(m_window.btnCancel()->isEnabled());
    EXPECT_TRUE(m_window.btnImport()->isEnabled());

    // Idle, Escape closes the window without pages.
    QSignalSpy finished(&m_window, &QDialog::finished);
    QTest::keyClick(&m_window, Qt::Key_Escape);
    // No wait is needed, since finished is emitted while the key press is being handled.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().first().toInt(), QDialog::Rejected);
    EXPECT_EQ(m_window.closeMode(), 0);
}

TEST_F(ImportImageDelegateTest, ADoubleClickOpensAFileThatIsStillThere)
{
    const QString kept = image(QStringLiteral("kept"), 1);
    const QString removed = image(QStringLiteral("removed"), 2);
    m_window.doWithDragResult({kept, removed});
    // The file goes after it was added, so its row remains in the model. A double click on that
    // row must not reach the opener.
    QFile::remove(removed);
    m_window.onTableViewDoubleClick(m_window.fileModel()->index(0));
    m_window.onTableViewDoubleClick(m_window.fileModel()->index(1));
    EXPECT_EQ(m_opened, QStringList{kept});
}

// Does without the fixture because the ".imageHelp" file has to be in place before the window is
// built, and the fixture would have built one already.
TEST(ImportImageDelegateTipTest, TheStartTipShowsOverTheEmptyListInTurn)
{
    const QString folder = AppPaths::userAppFolderPath();
    QDir().mkpath(folder);
    ASSERT_TRUE(TestFiles::write(QDir(folder).filePath(QStringLiteral(".imageHelp")), "2"));
    ImportImageDelegate window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *tip = window.findChild<QLabel *>(QStringLiteral("txtComment"));
    ASSERT_TRUE(tip);
    // The file holds the index of the tip to show. Index 2 is shown and the file then reads "0",
    // so the turn starts over after that entry.
    EXPECT_EQ(tip->text(), ImageHelpGuide::helpGuide().at(2));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(TestFiles::read(QDir(folder).filePath(QStringLiteral(".imageHelp"))), QByteArray("0"));
    QImage picture(10, 10, QImage::Format_RGB32);
    const QString path = TestEnvironment::makeScratchFolder() + QStringLiteral("/one.png");
    picture.save(path);
    window.doWithDragResult({path});
    EXPECT_FALSE(tip->isVisible());
}
