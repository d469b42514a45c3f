/*
 * Writes a small PDF with a wide page in the middle and runs BookImportTask on it, once for each
 * set of import choices and once with only a path. The task works asynchronously: a test starts
 * it, then `importedPages` connects to its `finished` signal and turns the event loop until the
 * operation arrives. The number of book pages made shows which choices took effect.
 */
#include "ui/main/BookImportTask.h"

#include "book/ImportParament.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/ImportPDFOperation.h"
#include "support/TestEnvironment.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// An upper limit only; the wait ends as soon as the import does.
constexpr int kWaitMs = 60000;

// A single page, a two-page spread and a single page, each with a number.
QString writeSpreadPdf()
{
    const QString path =
        TestEnvironment::makeScratchFolder(QStringLiteral("book-import")) + QStringLiteral("/spread.pdf");
    const QList<QSizeF> sizes{QSizeF(300, 420), QSizeF(600, 420), QSizeF(300, 420)};
    QPdfWriter writer(path);
    // At 72 dots per inch one painter unit is one point, so the text position below is in the same
    // unit as the page sizes.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The first page exists as soon as the painter begins, so its size has to be set before that.
    writer.setPageSize(QPageSize(sizes.first(), QPageSize::Point, QString(), QPageSize::ExactMatch));
    QPainter painter(&writer);
    for (int i = 0; i < sizes.size(); ++i) {
        if (i > 0) {
            // A page size applies to the pages begun after it, so it must be set before `newPage`;
            // the other way round the spread would get the size of the page before it.
            writer.setPageSize(QPageSize(sizes[i], QPageSize::Point, QString(), QPageSize::ExactMatch));
            writer.newPage();
        }
        painter.drawText(QPointF(40, 60), QStringLiteral("Page %1").arg(i + 1));
    }
    // Finishes the document, so that the file is complete when its path is handed out.
    painter.end();
    return path;
}

// The number of book pages the task's import made; -1 when it failed.
int importedPages(BookImportTask &task)
{
    std::shared_ptr<ImportPDFOperation> import;
    // Connecting after `start` works because the end of the import is delivered through the event
    // loop, which first turns in the wait below. The shared pointer keeps the operation for the
    // page count.
    QObject::connect(&task, &BookImportTask::finished, &task,
                     [&import](const std::shared_ptr<ImportPDFOperation> &ended) { import = ended; });
    if (!QTest::qWaitFor([&] { return import != nullptr; }, kWaitMs))
        return -1;
    return import->flashPageSource() ? int(import->flashPageSource()->pages().size()) : -1;
}
} // namespace

TEST(BookImportTaskTest, ImportsWithTheChoicesOfTheImportDialog)
{
    const QString pdf = writeSpreadPdf();
    // The file has three pages and the second is 600 wide, twice the others. Mode 0 splits nothing
    // and gives 3, mode 1 splits only the wide page (1 + 2 + 1 = 4), and mode 2 halves each page
    // (3 * 2 = 6). The range "2-3" without splitting gives 2.
    const struct
    {
        int rangeType;
        const char *range;
        int detectWidePage;
        int bookPages;
    } cases[] = {
        {0, "", 0, 3},
        {0, "", 1, 4},
        {0, "", 2, 6},
        {1, "2-3", 0, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.range << " mode " << c.detectWidePage);
        ImportParament parament;
        parament.setStrImportFile(pdf);
        parament.setIPageRangeType(c.rangeType);
        parament.setStrPageRange(QString::fromLatin1(c.range));
        parament.setIQualityIndex(4);
        parament.setIsImportSearch(0);
        parament.setDetectWidePage(c.detectWidePage);
        BookImportTask task;
        ASSERT_TRUE(task.start(parament, QString()));
        // The refused second start must not disturb the running import, whose page count is
        // checked next.
        EXPECT_FALSE(task.start(parament, QString())) << "one import at a time";
        EXPECT_EQ(importedPages(task), c.bookPages);
    }
}

TEST(BookImportTaskTest, ADroppedPdfBecomesEveryPageOfIt)
{
    BookImportTask task;
    // Started with a path alone, the task takes the full range and leaves the spread in one piece:
    // 3 pages, not 4.
    ASSERT_TRUE(task.start(writeSpreadPdf(), QString()));
    EXPECT_EQ(importedPages(task), 3);
}
