/*
 * Encodes generated pictures and examines the result in two ways: Qt decodes the JPEG so that
 * pixels can be compared within a tolerance, and JpegLayout reads the subsampling and scan type
 * from the data itself. Together they cover the input formats, the blending of transparency, the
 * choice between grey and colour storage, and the writing to a file.
 */
#include "core/JpegEncoder.h"
#include "support/JpegLayout.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

#include <turbojpeg.h>

#include <cstdlib>
#include <optional>

namespace {

// A smooth picture: JPEG keeps it close, so pixel differences reveal channel
// or row mix-ups rather than compression noise.
QImage smoothPicture(int width, int height)
{
    // Both sides must be at least 2, as the ramps divide by width - 1 and height - 1. In return
    // the last column and row reach exactly 255.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), 200));
    return image;
}

// Takes the worst of red, green and blue, so an error in one channel isn't averaged away. Alpha is
// left out because JPEG has none.
int largestChannelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}


} // namespace

class JpegEncoderFormats : public ::testing::TestWithParam<QImage::Format>
{
};

TEST_P(JpegEncoderFormats, RoundTripKeepsSizeAndPixels)
{
    // Neither 67 nor 45 is a multiple of the 8-pixel JPEG block, so the edge blocks are partly
    // filled. An RGB888 row also takes 67 * 3 = 201 bytes, which QImage pads to 204; an encoder
    // that ignored the padding would skew the picture.
    const QImage source = smoothPicture(67, 45).convertToFormat(GetParam());
    const QByteArray jpeg = JpegEncoder::encode(source, 95);
    ASSERT_FALSE(jpeg.isEmpty());

    const QImage decoded = QImage::fromData(jpeg, "JPG");
    ASSERT_FALSE(decoded.isNull());
    ASSERT_EQ(decoded.size(), source.size());
    const bool gray = source.isGrayscale();
    const QImage expected = gray ? source.convertToFormat(QImage::Format_Grayscale8) : source;
    // The corners hold the ends of the ramps, such as full red at (66, 0) and full green at (0,
    // 44), so swapped channels or flipped rows go far beyond the tolerance of 12.
    for (const QPoint point : {QPoint(0, 0), QPoint(66, 0), QPoint(0, 44), QPoint(66, 44), QPoint(33, 22)})
        EXPECT_LE(largestChannelDifference(decoded.pixel(point), expected.pixel(point)), 12)
            << "at " << point.x() << "," << point.y();
}

INSTANTIATE_TEST_SUITE_P(AnyQImageFormat, JpegEncoderFormats,
                         ::testing::Values(QImage::Format_RGB32, QImage::Format_ARGB32,
                                           QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB888,
                                           QImage::Format_RGBX8888, QImage::Format_RGBA8888,
                                           QImage::Format_BGR888, QImage::Format_RGB16,
                                           QImage::Format_Grayscale8));

TEST(JpegEncoder, TransparencyIsCompositedOnWhite)
{
    struct Case
    {
        QImage::Format format;
        QRgb pixel;
        QRgb expected;
    };
    // The result is colour * a + 255 * (1 - a). Black with alpha 128 leaves 255 - 128 = 127 in the
    // three channels; blue with alpha 64 leaves 191 in red and green and keeps 255 in blue.
    const Case cases[] = {
        {QImage::Format_ARGB32, qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},
        {QImage::Format_ARGB32, qRgba(0, 0, 0, 128), qRgb(127, 127, 127)},
        {QImage::Format_ARGB32, qRgba(255, 0, 0, 128), qRgb(255, 127, 127)},
        {QImage::Format_ARGB32_Premultiplied, qRgba(0, 0, 255, 64), qRgb(191, 191, 255)},
        {QImage::Format_RGBA8888, qRgba(0, 0, 0, 0), qRgb(255, 255, 255)},
    };
    for (const Case &c : cases) {
        QImage image(16, 16, c.format);
        // The colours are given with plain alpha. Filling through QColor converts them for the
        // premultiplied format, where writing the raw value would not be a valid pixel.
        image.fill(QColor::fromRgba(c.pixel));
        const QImage decoded = QImage::fromData(JpegEncoder::encode(image, 100), "JPG");
        ASSERT_FALSE(decoded.isNull());
        EXPECT_LE(largestChannelDifference(decoded.pixel(8, 8), c.expected), 3)
            << "format " << c.format << " pixel " << std::hex << c.pixel;
    }
}

TEST(JpegEncoder, QualityIsClampedAndChoosesChromaSubsampling)
{
    const QImage picture = smoothPicture(64, 64);
    struct Case
    {
        int quality;
        int subsampling;
    };
    // Up to 85 the colour is stored at half resolution in both directions (4:2:0), from 90 at full
    // resolution (4:4:4). Where between the two the switch lies is not fixed here.
    for (const Case c : {Case{-5, TJSAMP_420}, Case{1, TJSAMP_420}, Case{85, TJSAMP_420},
                         Case{90, TJSAMP_444}, Case{100, TJSAMP_444}, Case{250, TJSAMP_444}}) {
        const QByteArray jpeg = JpegEncoder::encode(picture, c.quality);
        ASSERT_FALSE(jpeg.isEmpty()) << c.quality;
        EXPECT_EQ(JpegLayout::of(jpeg).subsampling, c.subsampling) << c.quality;
    }
    // Equal bytes show that -5 is treated as 1 and 250 as 100.
    EXPECT_EQ(JpegEncoder::encode(picture, -5), JpegEncoder::encode(picture, 1));
    EXPECT_EQ(JpegEncoder::encode(picture, 250), JpegEncoder::encode(picture, 100));
    EXPECT_GT(JpegEncoder::encode(picture, 100).size(), JpegEncoder::encode(picture, 30).size());
    EXPECT_EQ(JpegLayout::of(JpegEncoder::encode(picture.convertToFormat(QImage::Format_Grayscale8), 50)).subsampling,
              TJSAMP_GRAY);
}

TEST(JpegEncoder, ColourlessPagesAreStoredAsGreyscale)
{
    // A text page: black and grey strokes on white, one colour pixel or none.
    const auto textPage = [](QImage::Format format, std::optional<QPoint> colourAt) {
        // 122 wide: the last two pixels of a row are looked at one by one.
        QImage page(122, 90, QImage::Format_RGB32);
        page.fill(Qt::white);
        // Strokes lie on rows 20 to 60 in steps of ten. Columns divisible by three are mid grey
        // and the others black, so of the points sampled later (30, 20) and (33, 40) are grey,
        // (31, 20) is black and (5, 5) is white paper.
        for (int y = 20; y < 70; y += 10)
            for (int x = 10; x < 110; ++x)
                page.setPixel(x, y, qRgb(x % 3 == 0 ? 128 : 0, x % 3 == 0 ? 128 : 0, x % 3 == 0 ? 128 : 0));
        if (colourAt)
            page.setPixel(*colourAt, qRgb(200, 30, 30));
        return page.convertToFormat(format);
    };
    struct Case
    {
        QImage::Format format;
        std::optional<QPoint> colourAt;
        int subsampling;
    };
    // Colourless pages lose their colour channels in the 32-bit formats listed, but an RGB888 page
    // is stored as colour even when it has none. Quality 97 is above the 4:4:4 threshold, so
    // colour pages show up as TJSAMP_444.
    const Case cases[] = {
        {QImage::Format_RGB32, std::nullopt, TJSAMP_GRAY},
        {QImage::Format_RGBX8888, std::nullopt, TJSAMP_GRAY},
        {QImage::Format_ARGB32, std::nullopt, TJSAMP_GRAY},
        {QImage::Format_RGB888, std::nullopt, TJSAMP_444},
        // One colour pixel anywhere, even the last one, keeps the colour.
        {QImage::Format_RGB32, QPoint(121, 89), TJSAMP_444},
        {QImage::Format_RGB32, QPoint(117, 45), TJSAMP_444},
        {QImage::Format_RGB32, QPoint(0, 0), TJSAMP_444},
        {QImage::Format_RGBX8888, QPoint(60, 45), TJSAMP_444},
    };
    for (const Case &c : cases) {
        const QImage page = textPage(c.format, c.colourAt);
        const QByteArray jpeg = JpegEncoder::encode(page, 97);
        EXPECT_EQ(JpegLayout::of(jpeg).subsampling, c.subsampling) << "format " << c.format;
        const QImage decoded = QImage::fromData(jpeg, "JPG");
        ASSERT_EQ(decoded.size(), page.size());
        for (const QPoint point : {QPoint(5, 5), QPoint(30, 20), QPoint(31, 20), QPoint(33, 40)})
            EXPECT_LE(largestChannelDifference(decoded.pixel(point), page.pixel(point)), 12)
                << "format " << c.format << " at " << point.x() << "," << point.y();
    }
}

TEST(JpegEncoder, ProgressiveScanIsMarkedAndShowsTheSamePicture)
{
    for (const QImage &picture : {smoothPicture(120, 90), smoothPicture(120, 90).convertToFormat(QImage::Format_Grayscale8)}) {
        SCOPED_TRACE(picture.isGrayscale() ? "grey" : "colour");
        const QByteArray baseline = JpegEncoder::encode(picture, 80);
        const QByteArray progressive = JpegEncoder::encode(picture, 80, JpegEncoder::Scan::Progressive);
        EXPECT_FALSE(JpegLayout::of(baseline).progressive);
        const JpegLayout layout = JpegLayout::of(progressive);
        // Stops here if the data couldn't be parsed, since the other fields would then mean
        // nothing.
        ASSERT_TRUE(layout.valid);
        EXPECT_TRUE(layout.progressive);
        EXPECT_EQ(layout.subsampling, JpegLayout::of(baseline).subsampling);
        // The same picture either way: only the order of its data differs.
        const QImage one = QImage::fromData(baseline, "JPG").convertToFormat(QImage::Format_RGB32);
        const QImage other = QImage::fromData(progressive, "JPG").convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(other.size(), picture.size());
        int largest = 0;
        for (int y = 0; y < one.height(); ++y)
            for (int x = 0; x < one.width(); ++x)
                largest = std::max(largest, largestChannelDifference(one.pixel(x, y), other.pixel(x, y)));
        // Both decodes start from the same quality, so a much smaller tolerance than the 12 used
        // against source pixels is enough.
        EXPECT_LE(largest, 2);
    }
}

TEST(JpegEncoder, NullImageGivesNothing)
{
    EXPECT_TRUE(JpegEncoder::encode(QImage(), 80).isEmpty());
}

TEST(JpegEncoder, FileIsWrittenWholeOrNotAtAll)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("jpeg"));
    const QString path = folder + QStringLiteral("/page.jpg");
    const QImage picture = smoothPicture(40, 30);

    ASSERT_TRUE(JpegEncoder::encodeToFile(picture, path, 80));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The file must hold exactly what encode returns for the same quality, with nothing added.
    EXPECT_EQ(written.readAll(), JpegEncoder::encode(picture, 80));
    written.close();

    // A failed encode leaves the earlier file as it was.
    EXPECT_FALSE(JpegEncoder::encodeToFile(QImage(), path, 80));
    // The picture still loads at 40x30, so the refused call neither emptied nor removed the file.
    EXPECT_EQ(QImage(path).size(), picture.size());

    // A missing folder is reported as a failure.
    EXPECT_FALSE(JpegEncoder::encodeToFile(picture, folder + QStringLiteral("/missing/page.jpg"), 80));
}
