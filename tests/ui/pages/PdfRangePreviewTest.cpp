/*
 * Checks what is shown for a PDF and a page range before they are inserted: a picture of the
 * range's first page and a sentence that gives the page count or the reason there is none. The
 * first test calls the static lookOf() and gets its answer directly. The second uses the object,
 * which reads in the background and reports through previewChanged, so it needs a running event
 * loop. Both skip when the sample manual is not installed.
 */
#include "ui/pages/PdfRangePreview.h"

#include "support/ConvertedBook.h"
#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PdfRangePreviewTest, ShowsTheFirstPageOfTheRangeAndHowManyPagesItGivesOrWhyNone)
{
    const QString manual = ConvertedBook::manualPath();
    if (!QFileInfo::exists(manual))
        GTEST_SKIP() << "the sample manual is not installed";
    const QString letter = QDir(TestEnvironment::makeScratchFolder()).filePath(QStringLiteral("letter.pdf"));
    TestFiles::write(letter, "Dear reader,");
    struct Case
    {
        const char *name;
        QString path;
        QString range;
        bool picture;
        const char *summaryPart;
    };
    // The last row counts single pages and spans together: "2-4,9" is 2, 3, 4 and 9, so four
    // pages, and the picture is of page 2. Rows without a picture must still give a reason in the
    // summary.
    const QList<Case> cases{
        {"nothing chosen", QString(), QStringLiteral("ALL"), false, "Choose a PDF"},
        {"not a PDF", letter, QStringLiteral("ALL"), false, "is not a PDF"},
        {"a range past the end", manual, QStringLiteral("900-950"), false, "names no page"},
        {"one page", manual, QStringLiteral("3"), true, "Page 3 of "},
        {"several pages", manual, QStringLiteral("2-4,9"), true, "4 pages will be inserted, from page 2 of "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PdfRangePreview::Look look = PdfRangePreview::lookOf(c.path, c.range, 200);
        EXPECT_EQ(!look.picture.isNull(), c.picture);
        if (c.picture) {
            // The 200 passed to lookOf() is the height of the picture.
            EXPECT_EQ(look.picture.height(), 200);
        }
        EXPECT_TRUE(look.summary.contains(QLatin1String(c.summaryPart))) << look.summary.toStdString();
    }
}

TEST(PdfRangePreviewTest, ReadsOnAWorkerAndShowsOnlyTheLatestChoice)
{
    const QString manual = ConvertedBook::manualPath();
    if (!QFileInfo::exists(manual))
        GTEST_SKIP() << "the sample manual is not installed";
    PdfRangePreview preview;
    QSignalSpy changed(&preview, &PdfRangePreview::previewChanged);
    preview.setPdf(manual, QStringLiteral("1"));
    // Set before the event loop has run, so the first choice is already out of date when results
    // can be delivered. It must not show up, not even briefly.
    preview.setPdf(manual, QStringLiteral("5-6"));
    EXPECT_TRUE(preview.isReading());
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_FALSE(preview.isReading());
    EXPECT_TRUE(preview.summary().startsWith(QLatin1String("2 pages will be inserted, from page 5"))) << preview.summary().toStdString();
    EXPECT_FALSE(preview.picture().isNull());
    // Listens a little longer for a late result of the first choice. One signal in total means
    // that choice was dropped without a word.
    EXPECT_FALSE(changed.wait(300));
    EXPECT_EQ(changed.size(), 1);
}
