/*
 * Runs the preparation of a book's downloads on a real PDF of 36 pages and on damaged or missing
 * files. A run takes a book source and a DownloadConfig, puts the offered PDF, the single pages
 * and the attachments into the workspace, and fills the page list of the config. The tests then
 * list the folders and count pages with qpdf, so the result isn't judged by the code that made it.
 * They also check what a failed or stopped run leaves behind.
 */
#include "output/DownloadPreparation.h"
#include "support/QpdfPages.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <atomic>

namespace {
const QString kDownloadPreparationManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// The range given here is that of the book. The range in the config, which picks the pages of the
// offered PDF, is set apart from it.
DownloadPreparation::BookSource manual(const QString &range)
{
    return {kDownloadPreparationManual, QString(), range, 0};
}

void writeText(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are listed too, so a temporary file with a leading dot can't go unnoticed.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}
} // namespace

TEST(DownloadPreparationTest, OfferedPdfIsTheWholeFileOrExactlyTheChosenRange)
{
    // The page counts below hold for this document, so the test stops here if it isn't installed.
    ASSERT_TRUE(QFile::exists(kDownloadPreparationManual));
    // 1,10-12,36 makes 1 + 3 + 1 = 5 pages. 30-99 is cut at the last page, 36, and leaves 7. An
    // empty range offers the whole file.
    const struct
    {
        const char *range;
        int pages; // as qpdf counts them in the offered file
    } cases[] = {{"", 36}, {"3-7", 5}, {"1,10-12,36", 5}, {"30-99", 7}};
    for (const auto &c : cases) {
        const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("offered"));
        DownloadConfig config;
        config.hasPDF = true;
        config.file = kDownloadPreparationManual;
        config.range = QString::fromLatin1(c.range);
        // The book itself covers all pages, so a smaller count in the offered file comes from
        // config.range.
        DownloadPreparation preparation(manual(QStringLiteral("ALL")), workspace);
        ASSERT_EQ(preparation.run(config), DownloadPreparation::Outcome::Done) << qPrintable(preparation.errorString());
        const QString offered = workspace + QStringLiteral("/libtasn1.pdf");
        EXPECT_EQ(qpdfPageCount(offered), c.pages) << c.range;
        EXPECT_EQ(filesIn(workspace), QStringList{QStringLiteral("libtasn1.pdf")}) << "no partial or scratch file left";
    }

    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("badrange"));
    DownloadConfig config;
    config.hasPDF = true;
    config.file = kDownloadPreparationManual;
    // A range that begins behind page 36 picks nothing and is an error, unlike 30-99 above, which
    // is cut to fit.
    config.range = QStringLiteral("40-50");
    DownloadPreparation preparation(manual(QStringLiteral("ALL")), workspace);
    EXPECT_EQ(preparation.run(config), DownloadPreparation::Outcome::RangeFailed);
    EXPECT_TRUE(preparation.errorString().contains(QStringLiteral("40-50"))) << qPrintable(preparation.errorString());
    EXPECT_TRUE(filesIn(workspace).isEmpty()) << qPrintable(filesIn(workspace).join(' '));
}

TEST(DownloadPreparationTest, PagesAreSplitOnceAndEachFileIsOnePage)
{
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("pages"));
    DownloadConfig config;
    config.hasPages = true;
    config.prefix = QStringLiteral("p-");
    // Pages 2 to 6 of the document make a book of five pages. The files are numbered 1 to 5 by
    // their place in the book, not 2 to 6.
    DownloadPreparation preparation(manual(QStringLiteral("2-6")), workspace);
    // Atomic, so the callback may store into them from another thread. They keep the values of the
    // latest call.
    std::atomic<int> steps = 0;
    std::atomic<int> total = 0;
    preparation.setProgress([&](int index, int count) {
        steps = index;
        total = count;
    });
    ASSERT_EQ(preparation.run(config), DownloadPreparation::Outcome::Done) << qPrintable(preparation.errorString());
    EXPECT_EQ(total.load(), 5);
    EXPECT_EQ(steps.load(), 5);
    ASSERT_EQ(config.pages.size(), 5);
    for (int page = 1; page <= 5; ++page) {
        EXPECT_EQ(config.pages.at(page - 1), workspace + QStringLiteral("/pages/%1.pdf").arg(page));
        EXPECT_EQ(qpdfPageCount(config.pages.at(page - 1)), 1) << page;
    }

    // A folder that already holds the book's pages is kept as it is.
    const QDateTime written = QFileInfo(config.pages.first()).lastModified();
    // No step can report a count of -1, so finding it again after the run shows that the callback
    // wasn't called.
    total = -1;
    ASSERT_EQ(preparation.run(config), DownloadPreparation::Outcome::Done);
    EXPECT_EQ(total.load(), -1) << "nothing to do, no step";
    EXPECT_EQ(QFileInfo(config.pages.first()).lastModified(), written);

    // One file more than the book's pages: the pages are cut again.
    writeText(workspace + QStringLiteral("/pages/6.pdf"), "stale");
    ASSERT_EQ(preparation.run(config), DownloadPreparation::Outcome::Done);
    EXPECT_EQ(total.load(), 5);
    EXPECT_FALSE(QFile::exists(workspace + QStringLiteral("/pages/6.pdf")));
    EXPECT_EQ(qpdfPageCount(workspace + QStringLiteral("/pages/1.pdf")), 1);
}

TEST(DownloadPreparationTest, FailuresNameTheFileAndLeaveNoPartialPages)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("failures"));
    const QString damaged = folder + QStringLiteral("/damaged.pdf");
    // The first line is that of a PDF, but what follows can't be read as one. The split therefore
    // fails on the content, not on a missing file.
    writeText(damaged, "%PDF-1.4\nthis is no PDF at all\n");
    const QString note = folder + QStringLiteral("/note.txt");
    writeText(note, "read me");

    // A damaged source: the split fails and names it; no page file appears.
    const QString workspace = TestEnvironment::makeScratchFolder(QStringLiteral("damaged"));
    DownloadConfig config;
    config.hasPages = true;
    // The list is filled beforehand so that the check below can show that a failed split leaves it
    // alone.
    config.pages = {QStringLiteral("./pages/1.pdf")};
    DownloadPreparation broken({damaged, QString(), QStringLiteral("ALL"), 0}, workspace);
    EXPECT_EQ(broken.run(config), DownloadPreparation::Outcome::SplitFailed);
    EXPECT_TRUE(broken.errorString().contains(damaged)) << qPrintable(broken.errorString());
    EXPECT_EQ(config.pages, QStringList{QStringLiteral("./pages/1.pdf")});
    EXPECT_FALSE(QFileInfo::exists(workspace + QStringLiteral("/pages")));

    // A missing attachment: the others are copied, the missing one is named.
    const QString attachments = TestEnvironment::makeScratchFolder(QStringLiteral("attach"));
    DownloadConfig withFiles;
    withFiles.attachs = {note, folder + QStringLiteral("/gone.zip")};
    DownloadPreparation copying(manual(QStringLiteral("ALL")), attachments);
    EXPECT_EQ(copying.run(withFiles), DownloadPreparation::Outcome::FileMissing);
    EXPECT_TRUE(copying.errorString().contains(QStringLiteral("gone.zip"))) << qPrintable(copying.errorString());
    EXPECT_EQ(filesIn(attachments + QStringLiteral("/attachments")), QStringList{QStringLiteral("note.txt")});

    // Stopped while cutting: no pages folder is made.
    const QString stopped = TestEnvironment::makeScratchFolder(QStringLiteral("stopped"));
    DownloadConfig pages;
    pages.hasPages = true;
    DownloadPreparation stopping(manual(QStringLiteral("ALL")), stopped);
    // The stop is asked for from within a progress call, so the run is already under way when it
    // is told to end.
    stopping.setProgress([&](int, int) { stopping.stop(); });
    EXPECT_EQ(stopping.run(pages), DownloadPreparation::Outcome::Stopped);
    EXPECT_FALSE(QFileInfo::exists(stopped + QStringLiteral("/pages")));
    EXPECT_TRUE(pages.pages.isEmpty());
}

TEST(DownloadPreparationTest, CopiesOnlyWhatDiffers)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("digest"));
    const QString source = folder + QStringLiteral("/a.txt");
    const QString target = folder + QStringLiteral("/b.txt");
    writeText(source, "same");
    writeText(target, "same");
    // The target's time stamp is the witness: copying the equal bytes again would move it.
    const QDateTime before = QFileInfo(target).lastModified();
    ASSERT_TRUE(DownloadPreparation::copyFromFile(source, target));
    EXPECT_EQ(QFileInfo(target).lastModified(), before) << "same bytes: not copied again";
    writeText(source, "different");
    ASSERT_TRUE(DownloadPreparation::copyFromFile(source, target));
    QFile copied(target);
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("different"));
    EXPECT_FALSE(DownloadPreparation::copyFromFile(folder + QStringLiteral("/none"), target));
}
