/*
 * Splits real and generated PDFs into one file per page and checks the files, the progress reports
 * and the return value of start(). That value carries the outcome: 0 when all pages are written,
 * -1 when the PDF is refused, and the number of unwritten pages after a stop. Workspace and
 * progress callback are set before start(), and page counts are checked with qpdf, independently
 * of the splitter.
 */
#include "pages/PDFSeparate.h"
#include "support/PdfFixtures.h"
#include "support/QpdfPages.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <mutex>
#include <set>

namespace {
// Hidden files are listed too, so a leftover temporary file with a leading dot would upset the
// counts.
QStringList pageFiles(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("*")}, QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(PDFSeparateTest, RealPdfsGiveOneFilePerPageAsQpdfCountsThem)
{
    const struct
    {
        QString pdf;
        QString range;
        int expected; // -1: the source's own count
    } cases[] = {
        {QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf"), QStringLiteral("ALL"), -1},
        {QStringLiteral("/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf"), QStringLiteral("ALL"), -1},
        {QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf"), QStringLiteral("2-4,9"), 4},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(QFile::exists(c.pdf)) << qPrintable(c.pdf);
        // A range fixes its own number: 2-4,9 selects three pages and one more, so 4. The files
        // are then named 1.pdf to 4.pdf by their place in the selection, not by their source page.
        const int expected = c.expected < 0 ? qpdfPageCount(c.pdf) : c.expected;
        ASSERT_GT(expected, 0);
        const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("pages"));
        PDFSeparate splitter(c.pdf, QString(), c.range, 0);
        splitter.setWorkspace(out);
        std::mutex lock;
        // A multiset keeps repeats, so a page reported twice gives a count of 2. The lock allows
        // reports from several threads at once.
        std::multiset<int> reported;
        splitter.setProgress([&](int index, int count) {
            const std::lock_guard guard(lock);
            EXPECT_EQ(count, expected);
            reported.insert(index);
        });
        EXPECT_EQ(splitter.start(), 0) << qPrintable(splitter.errorString());
        EXPECT_EQ(splitter.PDFPageCount(), expected);
        const QStringList files = pageFiles(out);
        ASSERT_EQ(files.size(), expected) << "nothing but the page files: " << qPrintable(files.join(' '));
        for (int page = 1; page <= expected; ++page) {
            EXPECT_EQ(qpdfPageCount(QDir(out).filePath(QStringLiteral("%1.pdf").arg(page))), 1) << page;
            EXPECT_EQ(reported.count(page), 1u) << "page " << page << " reported once";
        }
    }
}

TEST(PDFSeparateTest, SpreadsAreCutInTwo)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("spreads"));
    const QString pdf = folder + QStringLiteral("/spreads.pdf");
    // A page, a spread, a page: four book pages.
    ASSERT_TRUE(PdfFixtures::writePdf(pdf, {{300, 400}, {600, 400}, {300, 400}}));
    // The last argument turns on the search for spreads; the other tests pass 0 and keep pages
    // whole.
    PDFSeparate splitter(pdf, QString(), QStringLiteral("ALL"), 1);
    splitter.setWorkspace(folder + QStringLiteral("/pages"));
    EXPECT_EQ(splitter.start(), 0) << qPrintable(splitter.errorString());
    EXPECT_EQ(pageFiles(folder + QStringLiteral("/pages")).size(), 4);
    // The second file is one half of the spread, 600 points cut to 300 at full height.
    EXPECT_EQ(PdfFixtures::pdfinfoPageSizes(folder + QStringLiteral("/pages/2.pdf"), 1).value(0), QSizeF(300, 400));
}

TEST(PDFSeparateTest, MissingOrDamagedPdfsAreRefusedWithTheFileAndWhy)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("damaged"));
    QFile damaged(folder + QStringLiteral("/damaged.pdf"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // The header looks right but no PDF objects follow, so a check of the first bytes alone would
    // accept this file.
    damaged.write("%PDF-1.4\nthis is no PDF at all\n");
    damaged.close();
    for (const QString &pdf : {folder + QStringLiteral("/missing.pdf"), damaged.fileName()}) {
        PDFSeparate splitter(pdf, QString(), QStringLiteral("ALL"), 0);
        splitter.setWorkspace(folder + QStringLiteral("/pages"));
        EXPECT_EQ(splitter.start(), -1) << qPrintable(pdf);
        EXPECT_TRUE(splitter.errorString().contains(pdf)) << qPrintable(splitter.errorString());
        EXPECT_TRUE(pageFiles(folder + QStringLiteral("/pages")).isEmpty()) << "no half-written files";
    }
}

TEST(PDFSeparateTest, StopLeavesPagesUnwrittenAndCountsThem)
{
    const QString out = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    PDFSeparate splitter(QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf"), QString(), QStringLiteral("ALL"), 0);
    splitter.setWorkspace(out);
    // Stopping from inside the callback makes sure that work has begun and at least one page was
    // reported. How many more pages get finished is open, so the test checks the sum of written
    // and missing pages instead of a fixed number.
    splitter.setProgress([&](int, int) { splitter.stop(); });
    const int missing = splitter.start();
    EXPECT_GT(missing, 0);
    EXPECT_EQ(pageFiles(out).size() + missing, splitter.PDFPageCount());
    for (const QString &name : pageFiles(out))
        EXPECT_TRUE(name.endsWith(QLatin1String(".pdf"))) << "no partial files: " << qPrintable(name);
}
