/*
 * Encodes a two-tone picture, decodes it again at several fractions of its size and compares size,
 * pixel format and the colour in the middle of both halves. A second group makes sure that bad
 * data and fractions out of range give a null image.
 */
#include "core/JpegDecoder.h"
#include "core/JpegEncoder.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {
// Left half black, right half the colour: a reduced decode keeps both halves.
QImage halves(const QColor &right)
{
    QImage image(160, 96, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        for (int x = image.width() / 2; x < image.width(); ++x)
            image.setPixel(x, y, right.rgb());
    return image;
}
} // namespace

TEST(JpegDecoder, DecodesByEighthsIntoAFormatForThePicture)
{
    struct Case
    {
        QColor right;
        QImage::Format format;
    };
    // The grey case expects one channel per pixel, the coloured one 32 bits.
    for (const Case &c : {Case{QColor(220, 40, 40), QImage::Format_RGB32}, Case{QColor(200, 200, 200), QImage::Format_Grayscale8}}) {
        SCOPED_TRACE(c.right.name().toStdString());
        const QByteArray jpeg = JpegEncoder::encode(halves(c.right), 95);
        for (const int eighths : {8, 5, 4, 1}) {
            SCOPED_TRACE(eighths);
            const QImage image = JpegDecoder::decode(jpeg, eighths);
            ASSERT_EQ(image.size(), JpegDecoder::scaledSize(QSize(160, 96), eighths));
            EXPECT_EQ(image.format(), c.format);
            // Samples at a quarter and three quarters of the width stay clear of the edge between
            // the halves, even at one eighth, where the image is 20x12.
            const QRgb left = image.pixel(image.width() / 4, image.height() / 2);
            const QRgb right = image.pixel(image.width() * 3 / 4, image.height() / 2);
            EXPECT_LT(qGray(left), 20);
            EXPECT_NEAR(qRed(right), c.right.red(), 12);
            EXPECT_NEAR(qGreen(right), c.right.green(), 12);
        }
    }
    // Rounded up, as the decoder makes them.
    EXPECT_EQ(JpegDecoder::scaledSize(QSize(1836, 2376), 4), QSize(918, 1188));
    // 1401 * 7 / 8 = 1225.875 gives 1226, and 1001 * 7 / 8 = 875.875 gives 876.
    EXPECT_EQ(JpegDecoder::scaledSize(QSize(1401, 1001), 7), QSize(1226, 876));
}

TEST(JpegDecoder, RefusesWhatItCannotDecode)
{
    const QByteArray jpeg = JpegEncoder::encode(halves(Qt::white), 80);
    EXPECT_TRUE(JpegDecoder::decode(QByteArray("not a picture")).isNull());
    EXPECT_TRUE(JpegDecoder::decode(QByteArray()).isNull());
    EXPECT_TRUE(JpegDecoder::decode(jpeg, 0).isNull());
    EXPECT_TRUE(JpegDecoder::decode(jpeg, 9).isNull());
    // The same bytes decode at the default size, so the two refusals above come from the fraction.
    EXPECT_FALSE(JpegDecoder::decode(jpeg).isNull());
}
