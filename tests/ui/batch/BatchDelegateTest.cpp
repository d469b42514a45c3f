/*
 * Drives the batch window the way a user does, on PDFs generated into scratch folders, and reads
 * the outcome back as plain values. A test gives its files to the window, waits for the rows to
 * arrive, then acts through selections, row buttons, settings dialogs or synthetic drags. A dialog
 * is answered by a function that has to be put into the window's runner before the button that
 * opens it is pressed. Row numbers are compared rather than positions, because a number stays with
 * its row while the row moves or its neighbours go.
 */
#include "support/TestEnvironment.h"
#include "support/QStringPrinter.h"
#include "support/TestFiles.h"

#include "batch/BatchRun.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/ImportParament.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "pages/support/PdfFixtures.h"
#include "batch/support/BatchFixtures.h"
#include "ui/batch/BatchDelegate.h"
#include "ui/batch/support/AddedRows.h"
#include "ui/batch/BatchListModel.h"
#include "ui/batch/BatchRowButtons.h"
#include "ui/batch/BatchScenesSettings.h"
#include "ui/batch/BatchSettings.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/ImportSettings.h"
#include "ui/batch/ImportSettingsForm.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/batch/SwitchCell.h"
#include "ui/controls/DisappearingItemEffect.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/DragFileImport.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {
// A PDF of `pages` pages at `path` (its folder is made).
QString pdfAt(const QString &path, int pages = 1)
{
    // A failed write gives an empty string instead of the path, so a caller notices it only
    // through a later check, such as the count of rows added.
    QDir().mkpath(QFileInfo(path).path());
    return PdfFixtures::writePdf(path, QList<QSizeF>(pages, QSizeF(300, 400))) ? path : QString();
}

// The numbers come in list order, so the result shows both which rows are left and where they
// stand: five rows with the first moved to the end read 2, 3, 4, 5, 1.
QList<int> numbers(const BatchListModel &model)
{
    QList<int> list;
    for (const auto &row : model.rows())
        list.append(row->index());
    return list;
}

// selectedRows() names a row only when all its columns are selected, and its order follows the
// selection rather than the list. Sorting makes the result comparable, at the price of saying
// nothing about the order of the rows.
QList<int> selectedNumbers(const BatchDelegate &window)
{
    QList<int> list;
    for (const QModelIndex &index : window.outlineBatch()->selectionModel()->selectedRows())
        list.append(window.model()->row(index.row())->index());
    std::sort(list.begin(), list.end());
    return list;
}

// Positions count from 0 while row numbers start at 1, so {1, 3} picks the rows numbered 2 and 4
// of a fresh list. Each range spans all columns, since selectedRows() would leave out a row
// selected in part. An earlier selection is replaced.
void select(BatchDelegate &window, const QList<int> &positions)
{
    QItemSelection selection;
    for (const int position : positions)
        selection.select(window.model()->index(position, 0),
                         window.model()->index(position, BatchListModel::ColumnCount - 1));
    window.outlineBatch()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

// Presses the row at `position` of the visible list and moves the mouse far
// enough to drag the selected rows; `runner` (when given) plays the drag.
void dragSelectedRows(BatchDelegate &window, int position, DragDeleteDelegate::DragRunner runner = {})
{
    // Without a runner the drag is left to the platform, which the test of rows dragged out of the
    // list depends on.
    window.dragDeleteCtrl()->setDragRunner(std::move(runner));
    QWidget *viewport = window.outlineBatch()->viewport();
    // The point comes from the laid-out view, so the window has to be shown before this is called.
    // The row at this position should be one of the selected ones.
    const QPoint at = window.outlineBatch()->visualRect(window.model()->index(position, 1)).center();
    const auto send = [viewport](QEvent::Type type, const QPoint &point, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, point, viewport->mapToGlobal(point), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    // No release is sent afterwards: the gesture ends with the drag itself.
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    // One pixel is below the drag distance, so this move alone should not start a drag. The next
    // one goes past it: with a distance of 10 the pointer ends 12 pixels below the press.
    send(QEvent::MouseMove, at + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseMove, at + QPoint(0, QApplication::startDragDistance() + 2), Qt::NoButton, Qt::LeftButton);
    // Taking the runner out again keeps a later drag from calling a function whose captured
    // variables are gone.
    window.dragDeleteCtrl()->setDragRunner({});
}

// The drag entering the list and let go at `at` (viewport coordinates).
DragDeleteEnd dropOn(QTableView *list, const QPoint &at, QDrag &drag)
{
    // The events go straight to the viewport, because that is the widget of an item view that
    // receives drags. The enter event comes first, as it would in a real drag.
    QWidget *viewport = list->viewport();
    QDragEnterEvent enter(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDropEvent drop(at, Qt::MoveAction, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    // A refused drop is reported as IgnoreAction whatever action was proposed, so the source of
    // the drag can tell that the list did not take the rows. The position is turned into global
    // coordinates, since the end of a drag may lie outside the list.
    return DragDeleteEnd{viewport->mapToGlobal(at), drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction, false};
}

// Top-level widgets include those that were closed but still exist, so the visibility check is
// what limits the result to effects on screen.
QList<DisappearingItemEffect *> shownPuffs()
{
    QList<DisappearingItemEffect *> puffs;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *puff = qobject_cast<DisappearingItemEffect *>(widget); puff && puff->isVisible())
            puffs.append(puff);
    }
    return puffs;
}

// Puts the alerts into test mode for the length of one test. TearDown also runs after a failed
// ASSERT, so the setting cannot carry over into the next test.
class BatchWindow : public ::testing::Test
{
protected:
    void SetUp() override { LogAlert::setTestAnswers({}); }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Five rows numbered 1 to 5.
    void addFive(BatchDelegate &window)
    {
        // The files are named after the numbers their rows get, 1.pdf to 5.pdf, because they are
        // added in that order.
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("five"));
        QStringList files;
        for (int i = 1; i <= 5; ++i)
            files.append(pdfAt(folder + QStringLiteral("/%1.pdf").arg(i)));
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_EQ(addAndWait(window, files), 5);
    }
};
} // namespace

TEST_F(BatchWindow, AddsPdfFilesAndFoldersOfPdfsAndNumbersRowsOnward)
{
    BatchDelegate window;
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("add"));
    const QString upper = pdfAt(folder + QStringLiteral("/a.PDF"), 2);
    const QString lower = pdfAt(folder + QStringLiteral("/b.pdf"), 3);
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/c.txt"), "not a pdf"));
    // Three paths give two rows: the extension counts in either case, and the text file is passed
    // over without failing the rest.
    EXPECT_EQ(addAndWait(window, {upper, lower, folder + QStringLiteral("/c.txt")}), 2);
    ASSERT_EQ(window.model()->rowCount(), 2);
    EXPECT_EQ(window.model()->row(0)->totalPages(), 2);
    EXPECT_EQ(window.model()->row(1)->totalPages(), 3);
    EXPECT_EQ(window.model()->row(0)->pageRange(), QStringLiteral("ALL"));

    // A folder brings its PDFs at any depth, in name order; rows go on from 3.
    const QString nested = TestEnvironment::makeScratchFolder(QStringLiteral("nested"));
    pdfAt(nested + QStringLiteral("/z.pdf"));
    pdfAt(nested + QStringLiteral("/deeper/m.pdf"));
    ASSERT_TRUE(TestFiles::write(nested + QStringLiteral("/notes.txt"), "x"));
    EXPECT_EQ(addAndWait(window, {nested}), 2);
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 2, 3, 4}));
    // Position 2 is the first row after the two already there. It holds m.pdf from the sub-folder,
    // ahead of z.pdf from the folder itself, so depth does not decide the order.
    EXPECT_EQ(QFileInfo(window.model()->row(2)->inputFile()).fileName(), QStringLiteral("m.pdf"));
    EXPECT_EQ(addAndWait(window, {folder + QStringLiteral("/c.txt")}), 0);

    // Removing a row renumbers none.
    select(window, {1});
    window.onRemove();
    // Position 1 held row number 2, and the gap it leaves stays open.
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 3, 4}));
    // This PDF is in the list already as row 1, and is still taken as a row of its own. Its number
    // is 5, one past the highest, and not the freed 2 or the 4 that counting the rows would give.
    addAndWait(window, {upper});
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 3, 4, 5}));
}

TEST_F(BatchWindow, RowsAreReorderedByDraggingAndByMoveButtons)
{
    struct Case
    {
        const char *what;
        QList<int> positions; // dragged or selected
        int dropBefore;       // the row a drag lands before (5: after the last); -1 for a move button
        // Goes to moveSelection() as it is: -1 moves the selected rows up, 1 moves them down.
        // Dragged cases leave it at 0.
        int step;
        QList<int> order;
        // In rising order of number, not in list order, because selectedNumbers() sorts.
        QList<int> selected;
    };
    // In the second case rows 4 and 5 are taken out, which leaves 1, 2, 3, and go in before row 2,
    // giving 1, 4, 5, 2, 3. In the third, two selected rows move up as one block past row 1. The
    // fourth asks the last row to go further down, which changes nothing and keeps it selected.
    const QList<Case> cases = {
        {"first row dragged to the end", {0}, 5, 0, {2, 3, 4, 5, 1}, {1}},
        {"rows 4 and 5 dragged before row 2", {3, 4}, 1, 0, {1, 4, 5, 2, 3}, {4, 5}},
        {"rows 2 and 3 moved up", {1, 2}, -1, -1, {2, 3, 1, 4, 5}, {2, 3}},
        {"row 5 moved down stays", {4}, -1, 1, {1, 2, 3, 4, 5}, {5}},
        {"row 1 moved down", {0}, -1, 1, {2, 1, 3, 4, 5}, {1}},
    };
    for (const Case &test : cases) {
        BatchDelegate window;
        // Attached while the list is still empty, so that it checks the insertions as well as the
        // moves.
        QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        addFive(window);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        select(window, test.positions);
        if (test.dropBefore >= 0) {
            QTableView *list = window.outlineBatch();
            // Position 5 has no row of its own, so a drop at the end aims at the last row, just
            // inside its lower edge. Any other drop aims just inside the upper edge of its target
            // row, which means before it.
            const bool atEnd = test.dropBefore >= window.model()->rowCount();
            const QRect target = list->visualRect(window.model()->index(atEnd ? 4 : test.dropBefore, 1));
            const QPoint at(target.center().x(), atEnd ? target.bottom() - 1 : target.top() + 1);
            // Capturing by reference works here because dragSelectedRows() removes the runner
            // before it returns.
            dragSelectedRows(window, test.positions.first(), [&](QDrag &drag) { return dropOn(list, at, drag); });
        } else {
            window.moveSelection(test.step);
        }
        EXPECT_EQ(numbers(*window.model()), test.order) << test.what;
        EXPECT_EQ(selectedNumbers(window), test.selected) << test.what;
        // Every row keeps its own setting buttons after the move.
        for (int position = 0; position < window.model()->rowCount(); ++position) {
            // The button widgets belong to the view, not to the model, so a move could lose them
            // or leave them tied to another row's settings. Comparing the row each one holds
            // catches both.
            auto *buttons = qobject_cast<BatchRowButtons *>(window.outlineBatch()->indexWidget(
                window.model()->index(position, BatchListModel::OptionsColumn)));
            ASSERT_TRUE(buttons) << test.what;
            EXPECT_EQ(buttons->row(), window.model()->row(position)) << test.what;
        }
    }
}

TEST_F(BatchWindow, RowsDraggedOutOfTheListAreRemovedAndOnlyThose)
{
    // On the offscreen platform a drag ends at once, taken by no window,
    // where the pointer then is: a drag let go there.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "needs the offscreen platform's immediate drags";
    BatchDelegate window;
    // A model that breaks its contract while rows go stops the test.
    QAbstractItemModelTester tester(window.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    addFive(window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView *list = window.outlineBatch();

    // Let go over the list itself: nothing goes.
    select(window, {1, 3});
    // The pointer has to be placed before the drag starts, as the drag ends wherever the pointer
    // is at that moment.
    QCursor::setPos(list->viewport()->mapToGlobal(list->viewport()->rect().center()));
    dragSelectedRows(window, 1);
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 2, 3, 4, 5}));
    EXPECT_TRUE(shownPuffs().isEmpty());

    // Let go outside the window: rows 2 and 4 go, with a puff where they went.
    const QPoint outside = window.frameGeometry().topRight() + QPoint(200, 40);
    // 200 pixels to the right of the frame, so no part of the window lies under the pointer.
    QCursor::setPos(outside);
    // The selection made for the first drag is still in use here: position 3 is the row numbered
    // 4, and row 2 goes with it.
    dragSelectedRows(window, 3);
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 3, 5}));
    const QList<DisappearingItemEffect *> puffs = shownPuffs();
    // One effect stands for the whole drag, not one for each removed row.
    ASSERT_EQ(puffs.size(), 1);
    // QRect::center() works in whole pixels and would be off for an even size: a width of 40 from
    // 0 gives 19, where QRectF gives 20.
    EXPECT_EQ(QRectF(puffs.first()->geometry()).center(), QPointF(outside));
    for (DisappearingItemEffect *puff : puffs)
        puff->close();
    for (int position = 0; position < window.model()->rowCount(); ++position) {
        auto *buttons = qobject_cast<BatchRowButtons *>(
            list->indexWidget(window.model()->index(position, BatchListModel::OptionsColumn)));
        // Removing rows shifts the positions of those below, so the buttons are checked against
        // the rows again.
        ASSERT_TRUE(buttons);
        EXPECT_EQ(buttons->row(), window.model()->row(position));
    }
    // The file drop target is back over the window.
    EXPECT_TRUE(window.dragFileImport()->isVisible());

    // While rows convert, they cannot be dragged away.
    select(window, {0});
    window.onBatchConvert();
    // The pointer is still outside the window, where the last drag removed its rows, so only the
    // running conversion can keep this row in the list.
    dragSelectedRows(window, 0);
    EXPECT_EQ(window.model()->rowCount(), 3);
    // Ends the run that was started only to block the drag, before the window goes.
    window.QueueCancel();
}

TEST_F(BatchWindow, ColumnsWidenToTheTextsOfTheAddedRows)
{
    BatchDelegate window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString name = QStringLiteral("Annual report of the harbour authority for the year two thousand and twenty-four.pdf");
    const QString pdf = pdfAt(TestEnvironment::makeScratchFolder(QStringLiteral("long-name")) + QLatin1Char('/') + name, 2);
    // New rows start from the default item, so the range has to be set before the file is added.
    // That the PDF has only two pages does not matter, as only the width of the text is looked at.
    window.defaultItem().importPara().setIPageRangeType(1);
    window.defaultItem().importPara().setStrPageRange(QStringLiteral("1-2,4,6-8,10-12"));
    ASSERT_EQ(addAndWait(window, {pdf}), 1);
    QTableView *list = window.outlineBatch();
    const QFontMetrics metrics(list->font());
    // Each text fits its cell as shown, without being cut short.
    for (const int column : {int(BatchListModel::FileColumn), int(BatchListModel::RangeColumn)}) {
        // The text is taken from the model as the cell displays it, and not from the file path or
        // the stored range.
        const QString shown = window.model()->data(window.model()->index(0, column)).toString();
        EXPECT_GE(list->columnWidth(column), metrics.horizontalAdvance(shown)) << shown.toStdString();
    }
    EXPECT_GE(list->columnWidth(BatchListModel::OptionsColumn), 100);
    EXPECT_GE(list->columnWidth(BatchListModel::StatusColumn), 134);
}

TEST_F(BatchWindow, RowDialogsChangeTheirRowOnlyOnOk)
{
    BatchDelegate window;
    const QString pdf = pdfAt(TestEnvironment::makeScratchFolder(QStringLiteral("rowpdf")) + QStringLiteral("/Report.pdf"), 4);
    addAndWait(window, {pdf});
    // The reference stays good for the whole test because this row is never removed.
    ItemForBatchView &row = *window.model()->row(0);
    row.setINameFromPDF(1);

    // The output dialog shows the PDF's name; OK stores the kind and ends taking the name from the PDF.
    QString shownName;
    bool accept = false;
    // One function serves both passes: it captures `accept` by reference, so changing the variable
    // between two clicks turns Cancel into OK. What it returns takes the place of the dialog's own
    // result, 0 for cancelled and 1 for accepted.
    window.runner().setRun([&](QDialog &dialog) {
        // Casting to a reference throws when some other dialog was opened, which fails the test
        // instead of quietly skipping the edits.
        auto &output = dynamic_cast<ConvertSettings &>(dialog);
        shownName = output.txtOutputName()->text();
        output.mOutputType()->button(ConvertParament::ZipArchive)->click();
        output.txtTitle()->setText(QStringLiteral("Quarterly"));
        // The edits are made before this point in both passes, so the cancelled pass shows that
        // changed fields are thrown away.
        if (!accept) {
            output.onCancel();
            return 0;
        }
        output.onSaveSettings();
        return 1;
    });
    auto *buttons = qobject_cast<BatchRowButtons *>(
        window.outlineBatch()->indexWidget(window.model()->index(0, BatchListModel::OptionsColumn)));
    ASSERT_TRUE(buttons);
    // The click returns only after the runner's function has finished, so its results can be
    // checked on the next line.
    buttons->button(BatchRowButtons::Output)->click();
    EXPECT_EQ(shownName, QStringLiteral("Report"));
    EXPECT_EQ(row.convertPara().iOutputType(), ConvertParament::HtmlFolder) << "Cancel keeps the row's settings";
    EXPECT_EQ(row.iNameFromPDF(), 1);
    accept = true;
    buttons->button(BatchRowButtons::Output)->click();
    EXPECT_EQ(row.convertPara().iOutputType(), ConvertParament::ZipArchive);
    EXPECT_EQ(row.convertPara().strTitle(), QStringLiteral("Quarterly"));
    // A title stored by OK would be pointless if the name were still taken from the PDF, so the
    // flag goes from 1 to 0 together with it.
    EXPECT_EQ(row.iNameFromPDF(), 0);

    // The import dialog: a typed range left empty is stored as "ALL" of kind 1; a range shows in the list.
    const QList<std::pair<QString, QString>> ranges = {{QString(), QStringLiteral("ALL")},
                                                       {QStringLiteral("2-3"), QStringLiteral("2-3")}};
    // Each pass installs a new function, since the old one refers to the text of the pass before.
    // The empty text comes back as "ALL" in the settings, in the row and in the list, while the
    // kind stays 1.
    for (const auto &range : ranges) {
        const QString &typed = range.first;
        const QString &stored = range.second;
        window.runner().setRun([&](QDialog &dialog) {
            auto &import = dynamic_cast<ImportSettings &>(dialog);
            import.form()->pageRangeType()->button(1)->click();
            EXPECT_TRUE(import.form()->txtPageRange()->isEnabled());
            import.form()->txtPageRange()->setText(typed);
            import.onSaveSettings();
            return 1;
        });
        buttons->button(BatchRowButtons::Import)->click();
        EXPECT_EQ(row.importPara().iPageRangeType(), 1);
        EXPECT_EQ(row.importPara().strPageRange(), stored);
        EXPECT_EQ(row.pageRange(), stored);
        EXPECT_EQ(window.model()->data(window.model()->index(0, BatchListModel::RangeColumn)).toString(), stored);
    }

    // The scene chooser closed without a double click changes nothing.
    row.flashScenesDelegate().setSelectedItemIndex(0);
    window.runner().setRun([](QDialog &dialog) {
        auto &chooser = dynamic_cast<BatchScenesSettings &>(dialog);
        EXPECT_EQ(chooser.selectedIndex(), 0);
        EXPECT_EQ(chooser.selectedSceneName(), chooser.flashScenesDelegate()->flashScenesList().first().sceneName());
        // 0 stands for a dialog closed without a choice.
        return 0;
    });
    buttons->button(BatchRowButtons::Scene)->click();
    EXPECT_EQ(row.flashScenesDelegate().selectedItemIndex(), 0);
}

TEST_F(BatchWindow, SettingsApplyToEveryRowAndTheRunReportsItsRows)
{
    BatchDelegate window;
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("window-books"));
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("window-in"));
    addAndWait(window, {pdfAt(folder + QStringLiteral("/one.pdf"), 2), pdfAt(folder + QStringLiteral("/two.pdf"), 3)});

    // The settings dialog: a lower quality and the output folder, then Apply.
    window.runner().setRun([&](QDialog &dialog) {
        auto &settings = dynamic_cast<BatchSettings &>(dialog);
        settings.importForm()->importQuality()->setCurrentIndex(4);
        settings.importForm()->renderEngineType()->button(1)->click();
        settings.nameFields()->comOutputFolder()->setCurrentText(out);
        // The program kind is chosen only to see the mobile button go off and the extension
        // change. The click on the HTML folder below puts the kind back, and the books checked at
        // the end rely on that.
        settings.mOutputType()->button(ConvertParament::WindowsExecutable)->click();
        EXPECT_FALSE(settings.btnMakeMobileVersion()->isEnabled()) << "no mobile version of a program";
        EXPECT_EQ(settings.exFileName()->text(), QStringLiteral(".exe"));
        settings.mOutputType()->button(ConvertParament::HtmlFolder)->click();
        EXPECT_TRUE(settings.btnMakeMobileVersion()->isEnabled());
        settings.onApply();
        return 1;
    });
    window.onOptions();
    for (const auto &row : window.model()->rows()) {
        EXPECT_EQ(row->importPara().iQualityIndex(), 4);
        EXPECT_EQ(row->convertPara().strOutputFolder(), out);
    }
    // The folder typed in the dialog has to show up in the window's own field too, or the two
    // would disagree.
    EXPECT_EQ(window.nameFields()->comOutputFolder()->currentText(), out);

    window.onBatchConvert();
    EXPECT_EQ(window.btnStartBatch()->text(), QStringLiteral("Stop"));
    // The conversion goes on while qWaitFor() runs the event loop. The report is empty until the
    // run has ended, which makes it the sign to wait for; the limit is two minutes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.lastReport().isEmpty(); }, 120000));
    EXPECT_EQ(window.btnStartBatch()->text(), QStringLiteral("Start"));
    for (const auto &row : window.model()->rows())
        EXPECT_EQ(row->options(), 1);
    EXPECT_EQ(window.model()->data(window.model()->index(0, BatchListModel::ResultColumn)).toString(),
              QStringLiteral("1: the book was written"));
    // Each book gets a folder named after its PDF, so one.pdf ends up in one/index.html below the
    // output folder.
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/one/index.html")).isFile());
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/two/index.html")).isFile());
    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last().message, QStringLiteral("The batch process has finished!"));
    EXPECT_EQ(alerts.last().text, QStringLiteral("Congratulation! All the files have been converted successfully!"));
}

TEST(SwitchCell, ANarrowImageIsCentredAcrossTheCell)
{
    // The pixels are never set, since only the image sizes enter the calculation.
    QImage narrow(16, 10, QImage::Format_ARGB32);
    QImage wide(60, 10, QImage::Format_ARGB32);
    const SwitchCell cell({narrow, wide}, Qt::UserRole);
    // The spare width is split evenly, (40 - 16) / 2 = 12, and the height is the cell's 22 rather
    // than the image's 10. The 60 pixel image below is wider than its cell and is held to the
    // cell's 40. State 2 has no image and gives an empty rectangle.
    EXPECT_EQ(cell.imageRect(QRect(0, 0, 40, 22), 0), QRect(12, 0, 16, 22));
    EXPECT_EQ(cell.imageRect(QRect(100, 5, 40, 22), 1), QRect(100, 5, 40, 22));
    EXPECT_TRUE(cell.imageRect(QRect(0, 0, 40, 22), 2).isEmpty());
}

TEST(BatchScenesSettings, OnlyItsOwnCataloguesDoubleClickEndsItWithTheScene)
{
    // Both scenes have to be installed before the chooser is built, so that its list holds them.
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Harbour")));
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Meadow")));
    BatchScenesSettings chooser;
    chooser.setSelectedSceneName(QStringLiteral("No such scene"));
    // An unknown name falls back to the first scene, and so does an index past the end of the
    // list.
    EXPECT_EQ(chooser.selectedIndex(), 0);
    chooser.setSelectedIndex(99);
    EXPECT_EQ(chooser.selectedSceneName(), chooser.flashScenesDelegate()->flashScenesList().first().sceneName());
    chooser.setSelectedSceneName(QStringLiteral("Meadow"));
    const int meadow = chooser.selectedIndex();
    // 0 is also the answer for a name that was not found, so only a higher index proves that the
    // scene is really there.
    ASSERT_GT(meadow, 0);

    // Another scene list's double click (the main window's) leaves the chooser open.
    FlashScenesDelegate other;
    other.loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // open() returns at once, unlike exec(), so the test can go on acting while the chooser is up.
    chooser.open();
    other.itemDoubleClicked(meadow);
    // Gives a wrongly connected close the time to happen before the chooser is checked.
    QTest::qWait(50);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.closeMode(), 0);

    const int harbour = FlashScenes::indexInScenes(chooser.flashScenesDelegate()->flashScenesList(), QStringLiteral("Harbour"));
    chooser.flashScenesDelegate()->itemDoubleClicked(harbour);
    // The chooser does not have to close within the double click itself, so the test waits for it,
    // up to 30 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.isVisible(); }, 30000));
    EXPECT_EQ(chooser.result(), 1);
    EXPECT_EQ(chooser.selectedIndex(), harbour);
    EXPECT_EQ(chooser.selectedSceneName(), QStringLiteral("Harbour"));
}

namespace {
// The values of `bar` each time it was drawn.
class DrawnValues : public QObject
{
public:
    // The filter goes away with this object, so it should be declared after the window that owns
    // the bar and be destroyed before it.
    explicit DrawnValues(QProgressBar *bar)
        : m_bar(bar)
    {
        bar->installEventFilter(this);
    }
    QList<int> values;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter sees the event before the bar does, so the value noted is the one about to be
        // painted. Values that were set but never drawn do not appear.
        if (watched == m_bar && event->type() == QEvent::Paint)
            values.append(m_bar->value());
        // Letting the event through is what allows the bar to paint itself.
        return false;
    }

private:
    QProgressBar *m_bar;
};
} // namespace

// Many PDFs at once: the rows arrive while the window keeps drawing its
// progress strip, which shows how far the adding has come.
TEST_F(BatchWindow, RowsArriveUnderADrawnProgressStrip)
{
    BatchDelegate window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString pdf = pdfAt(TestEnvironment::makeScratchFolder(QStringLiteral("many")) + QStringLiteral("/m.pdf"), 2);
    DrawnValues drawn(window.prgBar());
    // Set up before the files are added, so that the signal cannot be missed.
    QSignalSpy added(&window, &BatchDelegate::rowsAdded);
    // The return value is the number of files accepted, known at once; the rows themselves come
    // later. The same PDF 200 times keeps the set-up cheap and shows that duplicates are not
    // merged.
    EXPECT_EQ(window.addFiles(QStringList(200, pdf)), 200);
    EXPECT_TRUE(window.infoView()->isVisible());
    EXPECT_FALSE(window.btnStartBatch()->isEnabled()) << "nothing starts before the rows are all there";
    // wait() needs an emission after it was called, so this also relies on addFiles() not sending
    // the signal before it returns.
    ASSERT_TRUE(added.wait(60000));
    EXPECT_EQ(added.first().first().toInt(), 200);
    ASSERT_EQ(window.model()->rowCount(), 200);
    EXPECT_EQ(window.model()->row(199)->index(), 200);
    EXPECT_EQ(window.model()->row(199)->totalPages(), 2);
    // Only a value strictly between the ends proves progress: 500 counts, while 0 and 1000 could
    // be drawn without any step between them.
    const bool drawnPartway =
        std::any_of(drawn.values.cbegin(), drawn.values.cend(), [](int value) { return value > 0 && value < 1000; });
    EXPECT_TRUE(drawnPartway) << "values drawn: " << drawn.values.size();
    EXPECT_TRUE(window.btnStartBatch()->isEnabled());
    // The strip goes once the full bar has been seen.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.infoView()->isVisible(); }, 5000));
}

// The book name is followed by the extension of the kind the settings write.
TEST_F(BatchWindow, TheExtensionLabelFollowsTheOutputKind)
{
    BatchDelegate window;
    window.show();
    EXPECT_EQ(window.exFileName()->text(), QStringLiteral(".html"));
    EXPECT_TRUE(window.exFileName()->isVisible());
    // The HTML folder comes last so that the label has to change back to .html, which the starting
    // state alone would not show.
    const struct
    {
        int kind;
        const char *extension;
    } kinds[] = {{ConvertParament::ZipArchive, ".zip"},
                 {ConvertParament::WindowsExecutable, ".exe"},
                 {ConvertParament::HtmlFolder, ".html"}};
    for (const auto &k : kinds) {
        window.runner().setRun([&](QDialog &dialog) {
            auto &settings = dynamic_cast<BatchSettings &>(dialog);
            settings.mOutputType()->button(k.kind)->click();
            settings.onApply();
            return 1;
        });
        // The runner's function has applied the settings by the time this returns, so the label
        // can be read directly.
        window.onOptions();
        EXPECT_EQ(window.exFileName()->text(), QString::fromLatin1(k.extension));
    }
}
