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
#include "ui/batch/BatchListModel.h"
#include "ui/batch/BatchRowButtons.h"
#include "ui/batch/BatchScenesSettings.h"
#include "ui/batch/BatchSettings.h"
#include "ui/batch/ConvertSettings.h"
#include "ui/batch/ImportSettings.h"
#include "ui/batch/ImportSettingsForm.h"
#include "ui/batch/OutputNameFields.h"
#include "ui/batch/SwitchCell.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/PropertyEditorRunner.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {
// A PDF of `pages` pages at `path` (its folder is made).
QString pdfAt(const QString &path, int pages = 1)
{
    QDir().mkpath(QFileInfo(path).path());
    return PdfFixtures::writePdf(path, QList<QSizeF>(pages, QSizeF(300, 400))) ? path : QString();
}

QList<int> numbers(const BatchListModel &model)
{
    QList<int> list;
    for (const auto &row : model.rows())
        list.append(row->index());
    return list;
}

QList<int> selectedNumbers(const BatchDelegate &window)
{
    QList<int> list;
    for (const QModelIndex &index : window.outlineBatch()->selectionModel()->selectedRows())
        list.append(window.model()->row(index.row())->index());
    std::sort(list.begin(), list.end());
    return list;
}

void select(BatchDelegate &window, const QList<int> &positions)
{
    QItemSelection selection;
    for (const int position : positions)
        selection.select(window.model()->index(position, 0),
                         window.model()->index(position, BatchListModel::ColumnCount - 1));
    window.outlineBatch()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

class BatchWindow : public ::testing::Test
{
protected:
    void SetUp() override { LogAlert::setTestAnswers({}); }
    void TearDown() override { LogAlert::clearTestAnswers(); }

    // Five rows numbered 1 to 5.
    void addFive(BatchDelegate &window)
    {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("five"));
        QStringList files;
        for (int i = 1; i <= 5; ++i)
            files.append(pdfAt(folder + QStringLiteral("/%1.pdf").arg(i)));
        ASSERT_EQ(window.addFiles(files), 5);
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
    EXPECT_EQ(window.addFiles({upper, lower, folder + QStringLiteral("/c.txt")}), 2);
    ASSERT_EQ(window.model()->rowCount(), 2);
    EXPECT_EQ(window.model()->row(0)->totalPages(), 2);
    EXPECT_EQ(window.model()->row(1)->totalPages(), 3);
    EXPECT_EQ(window.model()->row(0)->pageRange(), QStringLiteral("ALL"));

    // A folder brings its PDFs at any depth, in name order; rows go on from 3.
    const QString nested = TestEnvironment::makeScratchFolder(QStringLiteral("nested"));
    pdfAt(nested + QStringLiteral("/z.pdf"));
    pdfAt(nested + QStringLiteral("/deeper/m.pdf"));
    ASSERT_TRUE(TestFiles::write(nested + QStringLiteral("/notes.txt"), "x"));
    EXPECT_EQ(window.addFiles({nested}), 2);
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 2, 3, 4}));
    EXPECT_EQ(QFileInfo(window.model()->row(2)->inputFile()).fileName(), QStringLiteral("m.pdf"));
    EXPECT_EQ(window.addFiles({folder + QStringLiteral("/c.txt")}), 0);

    // Removing a row renumbers none.
    select(window, {1});
    window.onRemove();
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 3, 4}));
    window.addFiles({upper});
    EXPECT_EQ(numbers(*window.model()), QList<int>({1, 3, 4, 5}));
}

TEST_F(BatchWindow, RowsAreReorderedByDraggingAndByMoveButtons)
{
    struct Case
    {
        const char *what;
        QList<int> positions; // dragged or selected
        int dropRow;          // a drop between rows; -1 for a move button
        int step;
        QList<int> order;
        QList<int> selected;
    };
    const QList<Case> cases = {
        {"first row dragged to the end", {0}, 5, 0, {2, 3, 4, 5, 1}, {1}},
        {"rows 4 and 5 dragged before row 2", {3, 4}, 1, 0, {1, 4, 5, 2, 3}, {4, 5}},
        {"rows 2 and 3 moved up", {1, 2}, -1, -1, {2, 3, 1, 4, 5}, {2, 3}},
        {"row 5 moved down stays", {4}, -1, 1, {1, 2, 3, 4, 5}, {5}},
        {"row 1 moved down", {0}, -1, 1, {2, 1, 3, 4, 5}, {1}},
    };
    for (const Case &test : cases) {
        BatchDelegate window;
        addFive(window);
        if (test.dropRow >= 0) {
            QModelIndexList indexes;
            for (const int position : test.positions)
                indexes.append(window.model()->index(position, 0));
            std::unique_ptr<QMimeData> data(window.model()->mimeData(indexes));
            window.model()->dropMimeData(data.get(), Qt::MoveAction, test.dropRow, 0, QModelIndex());
        } else {
            select(window, test.positions);
            window.moveSelection(test.step);
        }
        EXPECT_EQ(numbers(*window.model()), test.order) << test.what;
        EXPECT_EQ(selectedNumbers(window), test.selected) << test.what;
        // Every row keeps its own setting buttons after the move.
        for (int position = 0; position < window.model()->rowCount(); ++position) {
            auto *buttons = qobject_cast<BatchRowButtons *>(window.outlineBatch()->indexWidget(
                window.model()->index(position, BatchListModel::OptionsColumn)));
            ASSERT_TRUE(buttons) << test.what;
            EXPECT_EQ(buttons->row(), window.model()->row(position)) << test.what;
        }
    }
}

TEST_F(BatchWindow, RowDialogsChangeTheirRowOnlyOnOk)
{
    BatchDelegate window;
    const QString pdf = pdfAt(TestEnvironment::makeScratchFolder(QStringLiteral("rowpdf")) + QStringLiteral("/Report.pdf"), 4);
    window.addFiles({pdf});
    ItemForBatchView &row = *window.model()->row(0);
    row.setINameFromPDF(1);

    // The output dialog shows the PDF's name; OK stores the kind and ends taking the name from the PDF.
    QString shownName;
    bool accept = false;
    window.runner().setRun([&](QDialog &dialog) {
        auto &output = dynamic_cast<ConvertSettings &>(dialog);
        shownName = output.txtOutputName()->text();
        output.mOutputType()->button(ConvertParament::ZipArchive)->click();
        output.txtTitle()->setText(QStringLiteral("Quarterly"));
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
    buttons->button(BatchRowButtons::Output)->click();
    EXPECT_EQ(shownName, QStringLiteral("Report"));
    EXPECT_EQ(row.convertPara().iOutputType(), ConvertParament::HtmlFolder) << "Cancel keeps the row's settings";
    EXPECT_EQ(row.iNameFromPDF(), 1);
    accept = true;
    buttons->button(BatchRowButtons::Output)->click();
    EXPECT_EQ(row.convertPara().iOutputType(), ConvertParament::ZipArchive);
    EXPECT_EQ(row.convertPara().strTitle(), QStringLiteral("Quarterly"));
    EXPECT_EQ(row.iNameFromPDF(), 0);

    // The import dialog: a typed range left empty is stored as "ALL" of kind 1; a range shows in the list.
    const QList<std::pair<QString, QString>> ranges = {{QString(), QStringLiteral("ALL")},
                                                       {QStringLiteral("2-3"), QStringLiteral("2-3")}};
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
    window.addFiles({pdfAt(folder + QStringLiteral("/one.pdf"), 2), pdfAt(folder + QStringLiteral("/two.pdf"), 3)});

    // The settings dialog: a lower quality and the output folder, then Apply.
    window.runner().setRun([&](QDialog &dialog) {
        auto &settings = dynamic_cast<BatchSettings &>(dialog);
        settings.importForm()->importQuality()->setCurrentIndex(4);
        settings.importForm()->renderEngineType()->button(1)->click();
        settings.nameFields()->comOutputFolder()->setCurrentText(out);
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
    EXPECT_EQ(window.nameFields()->comOutputFolder()->currentText(), out);

    window.onBatchConvert();
    EXPECT_EQ(window.btnStartBatch()->text(), QStringLiteral("Stop"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.lastReport().isEmpty(); }, 120000));
    EXPECT_EQ(window.btnStartBatch()->text(), QStringLiteral("Start"));
    for (const auto &row : window.model()->rows())
        EXPECT_EQ(row->options(), 1);
    EXPECT_EQ(window.model()->data(window.model()->index(0, BatchListModel::ResultColumn)).toString(),
              QStringLiteral("1: the book was written"));
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/one/index.html")).isFile());
    EXPECT_TRUE(QFileInfo(out + QStringLiteral("/two/index.html")).isFile());
    const QList<LogAlert::Request> alerts = LogAlert::askedAlerts();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last().message, QStringLiteral("The batch process has finished!"));
    EXPECT_EQ(alerts.last().text, QStringLiteral("Congratulation! All the files have been converted successfully!"));
}

TEST(SwitchCell, ANarrowImageIsCentredAcrossTheCell)
{
    QImage narrow(16, 10, QImage::Format_ARGB32);
    QImage wide(60, 10, QImage::Format_ARGB32);
    const SwitchCell cell({narrow, wide}, Qt::UserRole);
    EXPECT_EQ(cell.imageRect(QRect(0, 0, 40, 22), 0), QRect(12, 0, 16, 22));
    EXPECT_EQ(cell.imageRect(QRect(100, 5, 40, 22), 1), QRect(100, 5, 40, 22));
    EXPECT_TRUE(cell.imageRect(QRect(0, 0, 40, 22), 2).isEmpty());
}

TEST(BatchScenesSettings, OnlyItsOwnCataloguesDoubleClickEndsItWithTheScene)
{
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Harbour")));
    ASSERT_TRUE(BatchFixtures::installUserScene(QStringLiteral("Meadow")));
    BatchScenesSettings chooser;
    chooser.setSelectedSceneName(QStringLiteral("No such scene"));
    EXPECT_EQ(chooser.selectedIndex(), 0);
    chooser.setSelectedIndex(99);
    EXPECT_EQ(chooser.selectedSceneName(), chooser.flashScenesDelegate()->flashScenesList().first().sceneName());
    chooser.setSelectedSceneName(QStringLiteral("Meadow"));
    const int meadow = chooser.selectedIndex();
    ASSERT_GT(meadow, 0);

    // Another scene list's double click (the main window's) leaves the chooser open.
    FlashScenesDelegate other;
    other.loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    chooser.open();
    other.itemDoubleClicked(meadow);
    QTest::qWait(50);
    EXPECT_TRUE(chooser.isVisible());
    EXPECT_EQ(chooser.closeMode(), 0);

    const int harbour = FlashScenes::indexInScenes(chooser.flashScenesDelegate()->flashScenesList(), QStringLiteral("Harbour"));
    chooser.flashScenesDelegate()->itemDoubleClicked(harbour);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !chooser.isVisible(); }, 30000));
    EXPECT_EQ(chooser.result(), 1);
    EXPECT_EQ(chooser.selectedIndex(), harbour);
    EXPECT_EQ(chooser.selectedSceneName(), QStringLiteral("Harbour"));
}
