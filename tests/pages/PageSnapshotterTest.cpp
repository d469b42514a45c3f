/*
 * Checks that PageSnapshotter draws pages from images and PDFs into JPEG files of a fixed size,
 * one at a time or as a batch. A PageSnapshotSource says where a page comes from, and each
 * snapshot yields a Result that tells whether a file was written and, when refused, why. The tests
 * make their inputs in a scratch folder, then read pixels back from the output to find where the
 * page and the white margin lie. The batch tests also cover its callback, which may be called from
 * several threads at once, and its stop flag.
 */
#include "pages/FlashPageSourceImg.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/PageSnapshotter.h"
#include "pages/StopFlag.h"

#include "support/PageFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace {
// JPEG compression shifts colours slightly, so white is anything above 245 in all three channels
// rather than exactly 255.
bool isWhite(QRgb pixel)
{
    return qRed(pixel) > 245 && qGreen(pixel) > 245 && qBlue(pixel) > 245;
}

bool isNear(QRgb pixel, const QColor &colour)
{
    // The same allowance for a known colour: each channel may be off by up to 11.
    return std::abs(qRed(pixel) - colour.red()) < 12 && std::abs(qGreen(pixel) - colour.green()) < 12
        && std::abs(qBlue(pixel) - colour.blue()) < 12;
}

class PageSnapshotterTest : public ::testing::Test
{
protected:
    QString m_folder = TestEnvironment::makeScratchFolder(QStringLiteral("snapshots"));
    QString path(const QString &name) const { return QDir(m_folder).filePath(name); }
};
} // namespace

// The image is always exactly the asked size; the page keeps its proportions
// inside it, centred on white.
TEST_F(PageSnapshotterTest, ImagePagesAreFittedIntoTheAskedSize)
{
    const QString wide = PageFixtures::makePng(path("wide.png"), 400, 200, Qt::darkCyan);
    struct Case
    {
        int width;
        int height;
        QPoint pagePixel;
        QPoint whitePixel; // none when the page fills the image
    };
    // The page is twice as wide as high. In 810 x 1080 it is scaled to 810 x 405, which leaves
    // about 337 white rows above and below, so row 10 is white. In 1440 x 540 it becomes 1080 x
    // 540 with 180 white columns on either side, so column 10 is white.
    const Case cases[] = {
        {810, 1080, {405, 540}, {405, 10}},   // tall box: white above and below
        {1080, 540, {540, 270}, {-1, -1}},    // same proportions: filled
        {1440, 540, {720, 270}, {10, 270}},   // wider box: white left and right
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const QString out = path(QStringLiteral("out-%1x%2.jpg").arg(c.width).arg(c.height));
        const PageSnapshotter::Result result
            = PageSnapshotter::singleSnap(PageSnapshotSource::ofPageFile(wide), out, c.width, c.height);
        ASSERT_TRUE(result.written) << result.message.toStdString();
        EXPECT_TRUE(result.message.isEmpty());
        const QImage image(out);
        ASSERT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_TRUE(isNear(image.pixel(c.pagePixel), QColor(Qt::darkCyan)));
        // The point (-1, -1) marks a case without margins; reading a pixel there would be out of
        // range.
        if (c.whitePixel.x() >= 0) {
            EXPECT_TRUE(isWhite(image.pixel(c.whitePixel)));
        }
    }
}

TEST_F(PageSnapshotterTest, PdfPagesAreDrawnFromThePdfAtTheAskedSize)
{
    // Page 1 is 200 x 100 points, page 2 is 100 x 200: each drawn in its grey.
    const QString pdf = PageFixtures::makePdf(path("book.pdf"), {QSizeF(200, 100), QSizeF(100, 200)});
    const QString first = path("first.jpg");
    const QString second = path("second.jpg");
    ASSERT_TRUE(PageSnapshotter::singleSnap(PageSnapshotSource::ofPdfPage(pdf, 1), first, 300, 300).written);
    ASSERT_TRUE(PageSnapshotter::singleSnap(PageSnapshotSource::ofPdfPage(pdf, 2), second, 300, 300).written);

    const QImage wide(first);
    // Page 1 is drawn 300 x 150 and covers rows 75 to 225, so row 20 is margin while column 20 is
    // still page. Page 2 is the same turned by a quarter, with the margins at the sides.
    ASSERT_EQ(wide.size(), QSize(300, 300));
    EXPECT_TRUE(isNear(wide.pixel(150, 150), QColor(40, 40, 40)));
    EXPECT_TRUE(isWhite(wide.pixel(150, 20)));   // above the wide page
    EXPECT_TRUE(isNear(wide.pixel(20, 150), QColor(40, 40, 40)));

    const QImage tall(second);
    ASSERT_EQ(tall.size(), QSize(300, 300));
    EXPECT_TRUE(isNear(tall.pixel(150, 150), QColor(60, 60, 60)));
    EXPECT_TRUE(isWhite(tall.pixel(20, 150)));   // beside the tall page
    EXPECT_TRUE(isNear(tall.pixel(150, 20), QColor(60, 60, 60)));
}

TEST_F(PageSnapshotterTest, RefusesSwfPagesAndMissingInputWithAMessage)
{
    const QString swf = path("page 3.swf");
    QFile file(swf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the ending and three bytes make this a SWF; the page is refused, so nothing more has to
    // be readable.
    file.write("FWS");
    file.close();
    const QString pdf = PageFixtures::makePdf(path("book.pdf"), 1);

    struct Case
    {
        PageSnapshotSource source;
        QString messagePart;
    };
    const Case cases[] = {
        {PageSnapshotSource::ofPageFile(swf), QStringLiteral("page 3.swf is a SWF page")},
        {PageSnapshotSource::ofPageFile(path("gone.png")), QStringLiteral("gone.png could not be read")},
        {PageSnapshotSource::ofPdfPage(pdf, 2), QStringLiteral("book.pdf, page 2 could not be drawn")},
        {PageSnapshotSource::ofPdfPage(path("gone.pdf"), 1), QStringLiteral("gone.pdf, page 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.messagePart.toStdString());
        const QString out = path("out.jpg");
        const PageSnapshotter::Result result = PageSnapshotter::singleSnap(c.source, out, 100, 100);
        EXPECT_FALSE(result.written);
        EXPECT_TRUE(result.message.contains(c.messagePart)) << result.message.toStdString();
        // Each case uses the same output path, so a file left by one refusal would also fail the
        // cases after it.
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST_F(PageSnapshotterTest, BatchWritesNumberedImagesInPageOrderAndReportsEachPage)
{
    const QString pdf = PageFixtures::makePdf(path("book.pdf"), 12);
    QList<PageSnapshotSource> sources;
    for (int page = 1; page <= 12; ++page)
        sources.append(PageSnapshotSource::ofPdfPage(pdf, page));
    // A thirteenth source that cannot be drawn, to show that one failing page does not end the
    // batch.
    sources.append(PageSnapshotSource::ofPageFile(path("page.swf")));
    const QString workspace = path("work");
    ASSERT_TRUE(QDir().mkpath(workspace));

    std::mutex mutex;
    QMap<int, PageSnapshotter::Result> results;
    QList<int> doneCounts;
    const QStringList images = PageSnapshotter::batchSnap(
        sources, workspace, 60, 80, nullptr, [&](int position, const PageSnapshotter::Result &result, int done) {
            // Guards both containers, because the callback can run on several worker threads at
            // once.
            const std::lock_guard lock(mutex);
            results.insert(position, result);
            doneCounts.append(done);
        });

    // The returned list has a path for each source, the refused one included, so an entry does not
    // prove that its file exists; the Result does.
    ASSERT_EQ(images.size(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ(images.at(i), QDir(workspace).filePath(QStringLiteral("%1.jpg").arg(i + 1)));
    for (int i = 0; i < 12; ++i) {
        EXPECT_TRUE(results.value(i).written);
        const QImage image(images.at(i));
        EXPECT_EQ(image.size(), QSize(60, 80));
        // Each page has its own grey.
        const int grey = 40 + (i * 20) % 200;
        // The grey rises by 20 a page from 40 to 220 and starts over after ten pages, so i = 10
        // gives 40 again.
        EXPECT_TRUE(isNear(image.pixel(30, 40), QColor(grey, grey, grey))) << i;
    }
    EXPECT_FALSE(results.value(12).written);
    EXPECT_FALSE(QFile::exists(images.at(12)));
    // Pages may finish in any order, so the counts are sorted first. They must then be exactly 1
    // to 13, which means that no count was skipped or reported twice.
    std::sort(doneCounts.begin(), doneCounts.end());
    EXPECT_EQ(doneCounts, PageFixtures::oneTo(13));
}

TEST_F(PageSnapshotterTest, BatchStopsBeforePagesNotYetBegun)
{
    const QString png = PageFixtures::makePng(path("page.png"), 20, 20);
    const QList<PageSnapshotSource> sources(5, PageSnapshotSource::ofPageFile(png));
    StopFlag stop;
    // Set before the batch starts, so none of the five pages may begin.
    stop.set(true);
    std::atomic<int> reported{0}; // pages are reported from the worker threads
    const QStringList images = PageSnapshotter::batchSnap(sources, m_folder, 10, 10, &stop,
                                                          [&](int, const PageSnapshotter::Result &result, int) {
                                                              EXPECT_FALSE(result.written);
                                                              ++reported;
                                                          });
    // A stopped batch still returns all five paths and reports each page as not written, so a
    // caller that counts reports reaches its total.
    EXPECT_EQ(images.size(), 5);
    EXPECT_EQ(reported, 5);
    for (const QString &image : images)
        EXPECT_FALSE(QFile::exists(image));
    EXPECT_TRUE(PageSnapshotter::batchSnap({}, m_folder, 10, 10).isEmpty());
}

TEST_F(PageSnapshotterTest, SourcesFollowTheBookPages)
{
    // A PDF import keeps which PDF page each page came from.
    const QString pdf = PageFixtures::makePdf(path("book.pdf"), 6);
    // The range "2,4-5" picks three PDF pages. The loop below adds the matching book pages by
    // hand, and the nth book page has to lead back to the nth picked page: 1 to 2, 2 to 4, 3 to 5.
    FlashPageSourcePDF pdfSource(pdf, QStringLiteral("2,4-5"), 72, 80, QString());
    for (int index = 1; index <= 3; ++index)
        pdfSource.pages().append(FlashPage::pageForFile(path(QStringLiteral("%1.swf").arg(index)), index));
    const QList<PageSnapshotSource> fromPdf = PageSnapshotSource::ofPageSource(pdfSource);
    ASSERT_EQ(fromPdf.size(), 3);
    const int pdfPages[] = {2, 4, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fromPdf.at(i).kind(), PageSnapshotSource::Kind::PdfPage);
        EXPECT_EQ(fromPdf.at(i).path(), pdf);
        EXPECT_EQ(fromPdf.at(i).pdfPageNumber(), pdfPages[i]);
    }

    // Pages without a PDF behind them are their own files.
    FlashPageSourceImg images;
    images.addImagePage(path("a.png"));
    images.pages().append(FlashPage::pageForFile(path("b.swf"), 2));
    const QList<PageSnapshotSource> fromFiles = PageSnapshotSource::ofPageSource(images);
    ASSERT_EQ(fromFiles.size(), 2);
    // This test writes neither a.png nor b.swf, so the kind has to come from the path and not from
    // the contents.
    EXPECT_EQ(fromFiles.at(0).kind(), PageSnapshotSource::Kind::Image);
    EXPECT_EQ(fromFiles.at(0).path(), path("a.png"));
    EXPECT_EQ(fromFiles.at(1).kind(), PageSnapshotSource::Kind::Swf);
}

// The longer side of the page gets the asked length; a page with no usable
// size is taken as the default portrait page.
TEST(PageSnapshotterSize, PhonePageSizeKeepsThePageProportions)
{
    struct Case
    {
        QSizeF page;
        int longSide;
        QSize expected;
    };
    // The short side is scaled and cut down to a whole number: 612 * 1000 / 792 is 772.7 and gives
    // 772. For 100000 x 1 the short side would come to 0 and is raised to 1. Without a positive
    // width and height the result has the proportions 3:4, here 1080 x 1440.
    const Case cases[] = {
        {{612, 792}, 1000, {772, 1000}},  // portrait: cut, not rounded
        {{1200, 800}, 900, {900, 600}},   // landscape
        {{500, 500}, 720, {720, 720}},    // square counts as wide
        {{0, 792}, 1440, {1080, 1440}},   // no width
        {{-5, 10}, 1440, {1080, 1440}},   // nonsense
        {{100000, 1}, 500, {500, 1}},     // a sliver still has a pixel
    };
    for (const Case &c : cases)
        EXPECT_EQ(PageSnapshotter::phonePageSize(c.page, c.longSide), c.expected) << c.page.width() << "x" << c.page.height();
}
