/*
 * Checks how PDFs become rows, rows become engine commands, and a run of rows becomes separate
 * books or one merged book. The BatchRun tests share one path: rows are made from a common
 * defaults item, a RunWatch is connected to the run's signals, start() is called, and
 * QTest::qWaitFor keeps the event loop turning until the end is recorded. Results are then read
 * from the rows' codes and from the files on disk. The watch has to be connected before start(),
 * or early signals could be missed. The defaults stay alive beside the rows and the run, which are
 * given their address.
 */
#include "support/TestEnvironment.h"

#include "batch/Batch.h"
#include "batch/BatchRowCommands.h"
#include "batch/BatchRun.h"
#include "batch/BookMerger.h"
#include "batch/ItemForBatchView.h"
#include "book/ConvertParament.h"
#include "book/FlashOutline.h"
#include "book/FlashTemplate.h"
#include "book/ImportParament.h"
#include "output/BookProject.h"
#include "output/FlashScenesDelegate.h"
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"
#include "pages/support/LinkedPdf.h"
#include "pages/support/PdfFixtures.h"
#include "support/BatchFixtures.h"
#include "support/PdfBytes.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// An upper limit for each wait, not a delay: qWaitFor returns as soon as its condition holds.
constexpr int kWaitMs = 120000;

using Rows = BatchRun::Rows;

// A row of `pdf` with the default settings writing HTML books into `folder`.
std::shared_ptr<ItemForBatchView> rowFor(const QString &pdf, int index, const ItemForBatchView &defaults)
{
    // Hands over the address of `defaults`, so callers declare the defaults before the rows and
    // keep them until the rows are gone.
    return std::make_shared<ItemForBatchView>(pdf, index, QString(), &defaults);
}

// Rows numbered from 1, one per PDF.
Rows rowsFor(const QStringList &pdfs, const ItemForBatchView &defaults)
{
    Rows rows;
    // The numbers start at 1 because RunWatch records them and the tests compare them, as in {1,
    // 2, 3} for three rows.
    for (int i = 0; i < pdfs.size(); ++i)
        rows.append(rowFor(pdfs.at(i), i + 1, defaults));
    return rows;
}

// Quality index 4 is the lowest, sent to the engine as quality 1. The item lives on the heap and
// its owner stays with the test, because rows and run are given its address.
std::unique_ptr<ItemForBatchView> defaultsWritingInto(const QString &folder)
{
    auto defaults = std::make_unique<ItemForBatchView>();
    defaults->convertPara().setStrOutputFolder(folder);
    defaults->convertPara().setStrOutputName(QStringLiteral("index"));
    defaults->importPara().setIQualityIndex(4);
    defaults->importPara().setIPageFormatIndex(1);
    return defaults;
}

// A folder that does not exist lists no files and counts as 0, which the test with the encrypted
// PDF relies on when the prompt is cancelled.
int pageImages(const QString &bookFolder)
{
    return int(QDir(bookFolder + QStringLiteral("/files/page")).entryList({QStringLiteral("*.jpg")}, QDir::Files).size());
}

QString valueOf(const QList<BatchOperation::Parament> &commands, int code)
{
    for (const BatchOperation::Parament &command : commands) {
        if (command.code == code)
            return command.parament;
    }
    return QStringLiteral("<none>");
}

// Records the order in which rows end and the run's end.
struct RunWatch
{
    // The lambdas write into this watch, so it must stay in scope and in place for as long as the
    // run can emit.
    explicit RunWatch(BatchRun &run)
    {
        QObject::connect(&run, &BatchRun::rowChanged, &run, [this](ItemForBatchView *row) {
            // rowChanged can come many times for a row, during the conversion too. A value other
            // than 0 in options() marks a row that has ended, and the contains() check records it
            // once, so the list shows the order of the ends.
            if (row->options() != 0 && !ended.contains(row->index()))
                ended.append(row->index());
        });
        QObject::connect(&run, &BatchRun::finished, &run, [this](int converted, int failed) {
            finishedWith = {converted, failed};
        });
    }
    QList<int> ended;
    // Holds (converted, failed). It is empty until the run reports its end, which makes it both
    // the condition to wait for and the proof that a stopped run reported nothing.
    std::optional<std::pair<int, int>> finishedWith;
};
} // namespace

TEST(BatchRowCommands, SameBaseNamesGetDistinctFolders)
{
    const QStringList names = BatchRowCommands::distinctFolderNames(
        {QStringLiteral("/a/report.pdf"), QStringLiteral("/b/report.pdf"), QStringLiteral("/c/Report.PDF"),
         QStringLiteral("/d/other.pdf"), QStringLiteral("/e/report (2).pdf")});
    // Names are compared without regard to case but keep their own spelling: "Report" is the third
    // of its name and becomes "Report (3)". The last PDF is really called "report (2)", a name
    // already given to the second one, so it gets a number of its own: "report (2) (2)".
    EXPECT_EQ(names, QStringList({QStringLiteral("report"), QStringLiteral("report (2)"), QStringLiteral("Report (3)"),
                                  QStringLiteral("other"), QStringLiteral("report (2) (2)")}));
}

TEST(BatchRowCommands, RowSettingsBecomeTheEngineCommands)
{
    const QString pdf = BatchFixtures::writePdf(2, QStringLiteral("Report.pdf"));
    ItemForBatchView defaults;
    struct Case
    {
        const char *what;
        std::function<void(ItemForBatchView &)> set;
        int code;
        QString expected;
    };
    const QString folder = QStringLiteral("/books/out");
    const QList<Case> cases = {
        {"best quality", [](ItemForBatchView &row) { row.importPara().setIQualityIndex(0); }, Batch::Quality,
         QStringLiteral("5")},
        {"lowest quality", [](ItemForBatchView &row) { row.importPara().setIQualityIndex(4); }, Batch::Quality,
         QStringLiteral("1")},
        {"HTML into a sub-folder per PDF", [](ItemForBatchView &) {}, Batch::OutputFolder,
         folder + QStringLiteral("/Report")},
        {"ZIP into the folder itself",
         [](ItemForBatchView &row) { row.convertPara().setIOutputType(ConvertParament::ZipArchive); },
         Batch::OutputFolder, folder},
        {"no scene chosen", [](ItemForBatchView &row) { row.flashScenesDelegate().setSelectedItemIndex(0); },
         Batch::Scene, QStringLiteral("<none>")},
        {"no template name", [](ItemForBatchView &row) { row.flashTemplate().setTmplName(QString()); },
         Batch::TemplateStyle, QStringLiteral("<none>")},
        {"application that ends on close",
         [](ItemForBatchView &row) {
             // Quit mode 2 must give "N" for hiding the window and mode 1 must give "Y"; both
             // cases choose the application output first.
             row.convertPara().setIOutputType(ConvertParament::MacApplication);
             row.convertPara().setIAppQuitMode(2);
         },
         Batch::WindowHideMode, QStringLiteral("N")},
        {"application that hides on close",
         [](ItemForBatchView &row) {
             row.convertPara().setIOutputType(ConvertParament::MacApplication);
             row.convertPara().setIAppQuitMode(1);
         },
         Batch::WindowHideMode, QStringLiteral("Y")},
        {"name from the PDF", [](ItemForBatchView &row) { row.setINameFromPDF(1); }, Batch::OutputName,
         QStringLiteral("Report")},
        {"typed range", [](ItemForBatchView &row) {
             // The typed text counts with range type 1; with type 0, in the next case, the command
             // says "ALL".
             row.importPara().setIPageRangeType(1);
             row.importPara().setStrPageRange(QStringLiteral("2-3"));
         },
         Batch::PageRange, QStringLiteral("2-3")},
        {"all pages", [](ItemForBatchView &row) { row.importPara().setIPageRangeType(0); }, Batch::PageRange,
         QStringLiteral("ALL")},
    };
    for (const Case &test : cases) {
        // A new row for each case, so that one case's setting cannot leak into the next.
        ItemForBatchView row(pdf, 1, QString(), &defaults);
        // Set before the case's own change. An HTML book gets "/Report" added to this folder,
        // while the ZIP uses the folder as it is.
        row.convertPara().setStrOutputFolder(folder);
        test.set(row);
        const auto commands = BatchRowCommands::commandsFor(row, QStringLiteral("Report"), false);
        EXPECT_EQ(valueOf(commands, test.code), test.expected) << test.what;
        // The input file has to lead the list, whatever the row's settings are.
        EXPECT_EQ(commands.first().code, int(Batch::InputFile)) << test.what;
    }
}

TEST(BatchRun, ARowWhosePagesTheReaderRefusesTellsWhy)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("refused-row"));
    const QString loop = folder + QStringLiteral("/loop.pdf");
    // Objects are numbered from 1 in the order given: the catalog (1) points to the page tree (2),
    // its child (3) names 2 as its own child again. The count promises one page, but the search
    // for it goes 2, 3, 2 and finds no page.
    ASSERT_TRUE(TestFiles::write(loop, PdfBytes::document({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Pages /Parent 2 0 R /Kids [2 0 R] /Count 1 >>",
    })));
    const auto defaults = defaultsWritingInto(folder + QStringLiteral("/books"));
    const Rows rows = rowsFor({loop}, *defaults);
    BatchRun run;
    run.setDefaultItem(defaults.get());
    RunWatch watch(run);
    // With false the rows become separate books; true, as in the merger tests, joins them into one
    // after the rows.
    run.start(rows, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.finishedWith.has_value(); }, kWaitMs));
    // Code 4 goes with a reason in words, which must name the page, the file and what is wrong
    // with the tree.
    EXPECT_EQ(rows.at(0)->returnCode(), 4);
    EXPECT_EQ(rows.at(0)->failureDetail(),
              QStringLiteral("page 1 of \"loop.pdf\" cannot be read: the PDF's tree of pages loops back on itself"));
}

TEST(BatchRun, ConvertsRealPdfsOneAfterAnotherAndStopLeavesTheRestWaiting)
{
    // The third PDF has the same base name as the first, so the run must also keep their folders
    // apart. The first two come from system packages and may be absent, in which case the test is
    // skipped.
    const QStringList pdfs = {QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf"),
                              QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"),
                              BatchFixtures::writePdf(3, QStringLiteral("libtasn1.pdf"))};
    for (const QString &pdf : pdfs) {
        if (!QFileInfo::exists(pdf))
            GTEST_SKIP() << pdf.toStdString() << " is not installed";
    }
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("books"));
    const auto defaults = defaultsWritingInto(folder);
    const Rows rows = rowsFor(pdfs, *defaults);

    BatchRun run;
    run.setDefaultItem(defaults.get());
    // Stop as soon as the second row has begun.
    bool stopped = false;
    const auto stopper = QObject::connect(&run, &BatchRun::rowChanged, &run, [&](ItemForBatchView *row) {
        // Status above 0 with options still 0 means the second row is under way. The flag is set
        // before stop(), so a rowChanged sent while stopping does not stop the run again.
        if (row == rows.at(1).get() && row->status() > 0 && row->options() == 0 && !stopped) {
            stopped = true;
            run.stop();
        }
    });
    RunWatch firstRun(run);
    run.start(rows, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped; }, kWaitMs));
    // The run counts as stopped at once, even if its engine still needs time to end; the second
    // start below has to cope with that.
    EXPECT_FALSE(run.isProcess());
    // The row that ended before the stop keeps its result, while the stopped one and the one not
    // yet begun stay at 0.
    EXPECT_EQ(rows.at(0)->options(), 1);
    EXPECT_EQ(rows.at(1)->options(), 0) << "the stopped row stays waiting";
    EXPECT_EQ(rows.at(2)->options(), 0);
    EXPECT_FALSE(firstRun.finishedWith) << "a stop gives no report";
    QObject::disconnect(stopper);

    // Start again: every row from the top, none before the stopped engine has ended.
    RunWatch secondRun(run);
    run.start(rows, false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return secondRun.finishedWith.has_value(); }, kWaitMs));
    // Row 1 is listed again although the first run had finished it, and the order shows that the
    // rows ran one after another.
    EXPECT_EQ(secondRun.ended, QList<int>({1, 2, 3}));
    EXPECT_EQ(*secondRun.finishedWith, std::make_pair(3, 0));
    const QStringList folders = BatchRowCommands::distinctFolderNames(pdfs);
    EXPECT_EQ(folders.at(0), QStringLiteral("libtasn1"));
    EXPECT_EQ(folders.at(2), QStringLiteral("libtasn1 (2)"));
    // A converted row has options 1, return code 1 and status 100. Its page images are counted
    // against the page count that pdfinfo gives for the source, in the folder that
    // distinctFolderNames chose for it.
    for (int i = 0; i < pdfs.size(); ++i) {
        EXPECT_EQ(rows.at(i)->options(), 1) << i;
        EXPECT_EQ(rows.at(i)->returnCode(), 1) << i;
        EXPECT_EQ(rows.at(i)->status(), 100) << i;
        EXPECT_EQ(pageImages(folder + QLatin1Char('/') + folders.at(i)), PdfFixtures::pdfinfoPageCount(pdfs.at(i)))
            << pdfs.at(i).toStdString();
    }
}

TEST(BatchRun, MergerJoinsPagesAndMovesTheLaterBooksOutlineAndLinks)
{
    const QString inputs = TestEnvironment::makeScratchFolder(QStringLiteral("merge-in"));
    const QSizeF size(300, 400);
    // Makes plain pages of one size without links, so the books differ only in their page count,
    // their outline and the one link added below.
    auto pages = [&](int count) { return QList<LinkedPdf::Page>(count, LinkedPdf::Page{size, {}, 0, {}}); };
    QList<LinkedPdf::Page> second = pages(2);
    LinkedPdf::Link link;
    link.rect = QRectF(20, 20, 80, 40);
    // Counts within the second book itself; the merger has to move it by the four pages that come
    // before.
    link.targetPage = 2;
    second[0].links.append(link);
    // Two inputs are called book.pdf in different folders, so equal names must not make the merger
    // mix up or lose a book.
    const QStringList pdfs = {inputs + QStringLiteral("/a/book.pdf"), inputs + QStringLiteral("/b/book.pdf"),
                              inputs + QStringLiteral("/c.pdf")};
    QDir().mkpath(inputs + QStringLiteral("/a"));
    QDir().mkpath(inputs + QStringLiteral("/b"));
    ASSERT_TRUE(LinkedPdf::write(pdfs.at(0), pages(4), {{QStringLiteral("One"), 1, -1, {}, {}},
                                                         {QStringLiteral("One-3"), 3, -1, {}, {}}}));
    ASSERT_TRUE(LinkedPdf::write(pdfs.at(1), second,
                                 {{QStringLiteral("Two"), 1, -1, {}, {{QStringLiteral("Two-2"), 2, -1, {}, {}}}}}));
    ASSERT_TRUE(LinkedPdf::write(pdfs.at(2), pages(3), {{QStringLiteral("Three"), 2, -1, {}, {}}}));

    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("merged"));
    const auto defaults = defaultsWritingInto(folder);
    const Rows rows = rowsFor(pdfs, *defaults);
    BatchRun run;
    run.setDefaultItem(defaults.get());
    int progressSteps = 0;
    // Keeps the last total reported: three rows and the merger make 4.
    QObject::connect(&run, &BatchRun::progressChanged, &run, [&](int, int total) { progressSteps = total; });
    RunWatch watch(run);
    run.start(rows, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.finishedWith.has_value(); }, kWaitMs));
    // The merger is a step of the progress but not a converted row, so the count stays at 3.
    EXPECT_EQ(*watch.finishedWith, std::make_pair(3, 0));
    EXPECT_EQ(progressSteps, 4) << "n rows and the merger";
    ASSERT_TRUE(run.mergerError().isEmpty()) << run.mergerError().toStdString();
    EXPECT_EQ(run.mergedBookPath(), folder + QStringLiteral("/index.html"));
    EXPECT_TRUE(run.mergerTempPath().isEmpty()) << "the work folder goes after the merger";

    BookProject merged;
    ASSERT_TRUE(merged.loadBookFromFolder(folder)) << merged.errorString().toStdString();
    ASSERT_TRUE(merged.flashPageSource());
    const FlashPageList &list = merged.flashPageSource()->pages();
    // 4 + 2 + 3 pages. The loop below checks that they are numbered from 1 to 9 without a gap.
    ASSERT_EQ(list.size(), 9);
    for (int i = 0; i < list.size(); ++i)
        EXPECT_EQ(list.at(i)->pageIndex(), i + 1);
    ASSERT_TRUE(merged.flashOutline());
    // Flattens the outline, each entry followed by its children. One level of children is enough,
    // since the inputs have no deeper entries.
    QList<std::pair<QString, int>> outline;
    for (const FlashOutlineItemRef &item : merged.flashOutline()->items()) {
        outline.append({item->caption(), item->pageIndex()});
        for (const FlashOutlineItemRef &child : item->childItems())
            outline.append({child->caption(), child->pageIndex()});
    }
    // Page numbers move by the pages of the books before: 4 for the second book, so "Two" goes
    // from 1 to 5 and "Two-2" from 2 to 6, and 4 + 2 = 6 for the third, so "Three" goes from 2 to
    // 8.
    EXPECT_EQ(outline, (QList<std::pair<QString, int>>{{QStringLiteral("One"), 1},
                                                       {QStringLiteral("One-3"), 3},
                                                       {QStringLiteral("Two"), 5},
                                                       {QStringLiteral("Two-2"), 6},
                                                       {QStringLiteral("Three"), 8}}));
    // The second book's link sits on merged page 5 and leads to merged page 6.
    ASSERT_TRUE(merged.flashPagesAnnotations());
    const QDomElement annotations = merged.flashPagesAnnotations()->pagesAnnotationsNode();
    QList<std::pair<int, int>> links;
    for (QDomElement page = annotations.firstChildElement(); !page.isNull(); page = page.nextSiblingElement()) {
        // The same name is used twice: as an attribute of the page node it tells where the link
        // sits, as an element below it where the link leads.
        const QDomNodeList targets = page.elementsByTagName(QStringLiteral("pageIndex"));
        for (int i = 0; i < targets.size(); ++i)
            links.append({page.attribute(QStringLiteral("pageIndex")).toInt(), targets.at(i).toElement().text().toInt()});
    }
    EXPECT_EQ(links, (QList<std::pair<int, int>>{{5, 6}}));
}

TEST(BatchRun, MergerWithAFailedRowAsksAndWritesOnlyWhenTold)
{
    const QString good = BatchFixtures::writePdf(2, QStringLiteral("good.pdf"));
    // This file is never written, so the second row fails with code 2 between two that succeed.
    const QString missing = TestEnvironment::makeScratchFolder(QStringLiteral("gone")) + QStringLiteral("/gone.pdf");
    const QString other = BatchFixtures::writePdf(3, QStringLiteral("other.pdf"));
    for (const bool answer : {false, true}) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("merged"));
        const auto defaults = defaultsWritingInto(folder);
        Rows rows = {rowFor(good, 1, *defaults), rowFor(missing, 2, *defaults), rowFor(other, 3, *defaults)};
        BatchRun run;
        run.setDefaultItem(defaults.get());
        QList<int> asked;
        // Called with the number of failed rows; its answer decides whether the remaining books
        // are merged.
        run.setMergerQuestion([&](int failed) {
            asked.append(failed);
            return answer;
        });
        RunWatch watch(run);
        run.start(rows, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.finishedWith.has_value(); }, kWaitMs));
        // The counts are the same for both answers, because the question is about the merger and
        // not about the rows.
        EXPECT_EQ(*watch.finishedWith, std::make_pair(2, 1));
        EXPECT_EQ(rows.at(1)->returnCode(), 2);
        EXPECT_EQ(asked, QList<int>({1}));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("/index.html")), answer);
        if (answer) {
            // The 2 pages of the first PDF and the 3 of the last, counted in the output folder
            // itself, since a merged book gets no sub-folder.
            EXPECT_EQ(pageImages(folder), 5);
        }
    }
}

TEST(BatchRun, AnEncryptedRowTakesThePasswordFromThePrompt)
{
    const QString pdf = BatchFixtures::writePdf(2);
    const QString locked = QFileInfo(pdf).path() + QStringLiteral("/locked.pdf");
    ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(pdf, locked, QStringLiteral("pw")));
    // The right password gives code 1; no value stands for a cancelled prompt and gives code 2.
    const QList<std::pair<std::optional<QString>, int>> answers = {{QStringLiteral("pw"), 1}, {std::nullopt, 2}};
    for (const auto &[answer, code] : answers) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("locked-books"));
        const auto defaults = defaultsWritingInto(folder);
        const Rows rows = rowsFor({locked}, *defaults);
        BatchRun run;
        // Shared with the run, so that the test can read afterwards what was asked.
        auto prompt = std::make_shared<FixedPasswordPrompt>(answer);
        run.setPasswordPrompt(prompt);
        RunWatch watch(run);
        run.start(rows, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return watch.finishedWith.has_value(); }, kWaitMs));
        EXPECT_EQ(rows.first()->returnCode(), code);
        // Asked exactly once, with the file's name in the text.
        EXPECT_EQ(prompt->asked, QList<QString>({QStringLiteral("PDF \"locked.pdf\"")}));
        EXPECT_EQ(pageImages(folder + QStringLiteral("/locked")), code == 1 ? 2 : 0);
    }
}
