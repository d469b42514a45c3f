#include "pages/ScreenPageImage.h"

#include "core/JpegEncoder.h"
#include "support/JpegLayout.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A page of `size`: black lines on white, with a red band when `coloured`.
QImage pagePicture(const QSize &size, bool coloured)
{
    QImage page(size, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    for (int y = 40; y < size.height() - 40; y += 24)
        painter.fillRect(40, y, size.width() - 80, 6, Qt::black);
    if (coloured)
        painter.fillRect(0, 0, size.width(), size.height() / 8, QColor(200, 30, 30));
    return page;
}

QString saved(const QImage &image, const QString &name)
{
    const QString path = TestEnvironment::makeScratchFolder(QStringLiteral("screen")) + QLatin1Char('/') + name;
    return image.save(path, nullptr, 95) ? path : QString();
}
} // namespace

TEST(ScreenPageImage, ScreenCopiesKeepTheShapeAndStayWithinTheLongSide)
{
    struct Case
    {
        QSize page;
        QSize screen;
    };
    // Brought down by eighths (rounded up) to the largest long side up to 1280.
    for (const Case &c : {Case{{1836, 2376}, {918, 1188}}, Case{{2376, 1836}, {1188, 918}},
                          Case{{1401, 1000}, {1226, 875}}, Case{{10000, 6000}, {1250, 750}},
                          // Not much larger than a screen needs: kept as it is.
                          Case{{1020, 1320}, {1020, 1320}}, Case{{1400, 1000}, {1400, 1000}},
                          Case{{300, 400}, {300, 400}}, Case{{}, {}}}) {
        SCOPED_TRACE(c.page.width());
        EXPECT_EQ(ScreenPageImage::sizeFor(c.page), c.screen);
    }
}

// Each tier in eighths of the page: the small copy up to a long side of 600,
// the dense one up to 1600, made only where they lie between the page and its
// screen copy.
TEST(ScreenPageImage, TheSmallAndDenseCopiesLieBetweenThePageAndItsScreenCopy)
{
    using Tier = ScreenPageImage::Tier;
    struct Case
    {
        QSize page;
        QSize small;
        QSize dense;
    };
    const QSize none;
    for (const Case &c : {// The best level: a quarter, and five eighths.
                          Case{{1836, 2376}, {459, 594}, {1148, 1485}}, Case{{2376, 1836}, {594, 459}, {1485, 1148}},
                          // A lower level: its screen copy is six eighths, and the page
                          // itself is no larger than a dense copy may be.
                          Case{{1224, 1584}, {459, 594}, none},
                          // Its own screen copy: no dense copy, a small one for thumbnails.
                          Case{{1020, 1320}, {383, 495}, none},
                          Case{{600, 800}, {450, 600}, none}, Case{{300, 400}, none, none}, Case{{}, none, none}}) {
        SCOPED_TRACE(c.page.width());
        EXPECT_EQ(ScreenPageImage::hasCopy(c.page, Tier::Small), c.small.isValid());
        EXPECT_EQ(ScreenPageImage::hasCopy(c.page, Tier::Dense), c.dense.isValid());
        if (c.small.isValid()) {
            EXPECT_EQ(ScreenPageImage::sizeFor(c.page, Tier::Small), c.small);
        }
        if (c.dense.isValid()) {
            EXPECT_EQ(ScreenPageImage::sizeFor(c.page, Tier::Dense), c.dense);
        }
    }
}

TEST(ScreenPageImage, LargePagesAreBroughtDownAsBaselineJpegs)
{
    struct Case
    {
        const char *name;
        bool coloured;
        int subsampling;
    };
    for (const Case &c : {Case{"colour.jpg", true, TJSAMP_420}, Case{"text.png", false, TJSAMP_GRAY}}) {
        SCOPED_TRACE(c.name);
        const QString path = saved(pagePicture({1836, 2376}, c.coloured), QLatin1String(c.name));
        ASSERT_FALSE(path.isEmpty());
        EXPECT_EQ(ScreenPageImage::shownSize(path), QSize(1836, 2376));
        EXPECT_FALSE(ScreenPageImage::isScreenSized(path));
        const QByteArray copy = ScreenPageImage::fromFile(path);
        const JpegLayout layout = JpegLayout::of(copy);
        ASSERT_TRUE(layout.valid);
        EXPECT_EQ(QSize(layout.width, layout.height), QSize(918, 1188));
        EXPECT_FALSE(layout.progressive);
        EXPECT_EQ(layout.subsampling, c.subsampling);
        // Still the page: its lines, dark on white, and its red band on top.
        const QImage shown = QImage::fromData(copy, "JPG");
        int darkest = 255;
        int lightest = 0;
        for (int y = 600; y < 640; ++y) {
            darkest = std::min(darkest, qGray(shown.pixel(500, y)));
            lightest = std::max(lightest, qGray(shown.pixel(500, y)));
        }
        EXPECT_LT(darkest, 80);
        EXPECT_GT(lightest, 220);
        if (c.coloured) {
            EXPECT_GT(qRed(shown.pixel(500, 40)), 150);
            EXPECT_LT(qGreen(shown.pixel(500, 40)), 90);
        }
    }
}

TEST(ScreenPageImage, AJpegInMemoryGetsTheCopyItsFileWouldGet)
{
    const QImage picture = pagePicture({1836, 2376}, true);
    const QString path = saved(picture, QStringLiteral("drawn.jpg"));
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray copy = ScreenPageImage::fromJpeg(file.readAll(), QSize(1836, 2376));
    EXPECT_FALSE(copy.isEmpty());
    EXPECT_EQ(copy, ScreenPageImage::fromFile(path));
    EXPECT_TRUE(ScreenPageImage::fromJpeg("not a picture", QSize(1836, 2376)).isEmpty());
}

// A page just drawn is averaged down where its copies are a half, a quarter
// or five eighths of it, instead of its JPEG being decoded again: each copy
// must look the same and be made the same way.
TEST(ScreenPageImage, APageJustDrawnGetsTheCopiesItsJpegWouldGive)
{
    struct Case
    {
        QSize page;
        bool coloured;
    };
    // 1836x2376 is halved, quartered and brought to five eighths; 1224x1584
    // (a lower level) comes down by six and three eighths, which only the
    // JPEG decoder does.
    for (const Case &c : {Case{{1836, 2376}, false}, Case{{1836, 2376}, true}, Case{{1837, 2375}, true},
                          Case{{1224, 1584}, true}}) {
        const QImage drawn = pagePicture(c.page, c.coloured);
        const QByteArray jpeg = JpegEncoder::encode(drawn, 97);
        const QMap<ScreenPageImage::Tier, QByteArray> copies = ScreenPageImage::fromDrawnPage(drawn, jpeg);
        for (const ScreenPageImage::Tier tier : ScreenPageImage::kTiers) {
            SCOPED_TRACE(c.page.width() * 100 + int(c.coloured) * 10 + int(tier));
            ASSERT_EQ(copies.contains(tier), ScreenPageImage::hasCopy(c.page, tier));
            if (!copies.contains(tier))
                continue;
            const QByteArray fromJpeg = ScreenPageImage::fromJpeg(jpeg, c.page, tier);
            const JpegLayout drawingLayout = JpegLayout::of(copies.value(tier));
            const JpegLayout jpegLayout = JpegLayout::of(fromJpeg);
            ASSERT_TRUE(drawingLayout.valid);
            EXPECT_EQ(QSize(drawingLayout.width, drawingLayout.height), ScreenPageImage::sizeFor(c.page, tier));
            EXPECT_FALSE(drawingLayout.progressive);
            EXPECT_EQ(drawingLayout.subsampling, jpegLayout.subsampling);
            const QImage a = QImage::fromData(copies.value(tier), "JPG");
            const QImage b = QImage::fromData(fromJpeg, "JPG");
            ASSERT_EQ(a.size(), b.size());
            qint64 difference = 0;
            for (int y = 0; y < a.height(); ++y) {
                for (int x = 0; x < a.width(); ++x)
                    difference += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
            }
            // The dense copies' lower quality leaves more JPEG noise on both.
            const double allowed = tier == ScreenPageImage::Tier::Dense ? 2.0 : 1.0;
            EXPECT_LT(double(difference) / (a.width() * a.height()), allowed);
        }
    }
}

TEST(ScreenPageImage, SmallJpegPagesAreTheirOwnScreenCopies)
{
    const QString jpeg = saved(pagePicture({600, 800}, true), QStringLiteral("small.jpg"));
    const QString png = saved(pagePicture({600, 800}, true), QStringLiteral("small.png"));
    EXPECT_TRUE(ScreenPageImage::isScreenSized(jpeg));
    // Another kind of image is written as a JPEG of its own size.
    EXPECT_FALSE(ScreenPageImage::isScreenSized(png));
    const JpegLayout layout = JpegLayout::of(ScreenPageImage::fromFile(png));
    EXPECT_EQ(QSize(layout.width, layout.height), QSize(600, 800));
    EXPECT_TRUE(ScreenPageImage::fromFile(TestEnvironment::makeScratchFolder(QStringLiteral("none")) + QStringLiteral("/x.jpg"))
                    .isEmpty());
    EXPECT_FALSE(ScreenPageImage::shownSize(QStringLiteral("/nonexistent/page.jpg")).isValid());
}

// The headers are remembered between the books a preview writes; a page
// drawn again in its place, or replaced, must be read again.
TEST(ScreenPageImage, APageWrittenAgainIsMeasuredAgain)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("measured"));
    const QString page = folder + QStringLiteral("/1.jpg");
    ASSERT_TRUE(pagePicture({600, 800}, false).save(page, "JPEG", 80));
    EXPECT_EQ(ScreenPageImage::shownSize(page), QSize(600, 800));
    EXPECT_EQ(ScreenPageImage::shownSize(page), QSize(600, 800));

    // Written over in place: the same file, other bytes.
    ASSERT_TRUE(pagePicture({800, 600}, false).save(page, "JPEG", 80));
    EXPECT_EQ(ScreenPageImage::shownSize(page), QSize(800, 600));

    // Replaced by another file of the same name.
    const QString drawn = folder + QStringLiteral("/drawn.jpg");
    ASSERT_TRUE(pagePicture({500, 700}, true).save(drawn, "JPEG", 80));
    ASSERT_TRUE(QFile::remove(page) && QFile::rename(drawn, page));
    EXPECT_EQ(ScreenPageImage::shownSize(page), QSize(500, 700));
    EXPECT_TRUE(ScreenPageImage::isJpeg(page));
    EXPECT_TRUE(ScreenPageImage::isScreenSized(page));

    // Written over in place by another kind of image.
    ASSERT_TRUE(pagePicture({500, 700}, true).save(page, "PNG"));
    EXPECT_FALSE(ScreenPageImage::isJpeg(page));
    EXPECT_FALSE(ScreenPageImage::isScreenSized(page));

    // Gone: nothing to show, however it measured before.
    ASSERT_TRUE(QFile::remove(page));
    EXPECT_FALSE(ScreenPageImage::shownSize(page).isValid());
}
