#include "core/HalvedImage.h"

#include "core/support/NoisePicture.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {
// One byte of the mean of the pixels the halved pixel (x, y) stands for,
// counted out the long way: an odd last row or column counts twice.
int expectedByte(const QImage &image, int x, int y, int shift)
{
    int sum = 0;
    for (const int dy : {0, 1}) {
        for (const int dx : {0, 1}) {
            const int sx = qMin(2 * x + dx, image.width() - 1);
            const int sy = qMin(2 * y + dy, image.height() - 1);
            sum += int((reinterpret_cast<const quint32 *>(image.constScanLine(sy))[sx] >> shift) & 0xFF);
        }
    }
    return (sum + 2) / 4;
}
} // namespace

TEST(HalvedImage, EachPixelIsTheRoundedMeanOfItsFour)
{
    // Widths that end on the four-pixel step, between steps and on an odd
    // last column; heights with an odd last row.
    for (const QSize size : {QSize(8, 4), QSize(10, 6), QSize(13, 7), QSize(1, 1), QSize(3, 1), QSize(1836, 3)}) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        const QImage image = NoisePicture::make(size, quint32(size.width() * 31 + size.height()));
        const QImage halved = HalvedImage::of(image);
        ASSERT_EQ(halved.size(), HalvedImage::sizeOf(size));
        ASSERT_EQ(halved.format(), QImage::Format_RGB32);
        int wrong = 0;
        for (int y = 0; y < halved.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(halved.constScanLine(y));
            for (int x = 0; x < halved.width(); ++x) {
                for (const int shift : {0, 8, 16, 24})
                    wrong += int((row[x] >> shift) & 0xFF) != expectedByte(image, x, y, shift);
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(HalvedImage, OnlyOpaquePicturesOfThirtyTwoBitsAreHalved)
{
    EXPECT_EQ(HalvedImage::sizeOf(QSize(1836, 2377)), QSize(918, 1189));
    EXPECT_TRUE(HalvedImage::of(QImage()).isNull());
    QImage seeThrough(4, 4, QImage::Format_ARGB32_Premultiplied);
    seeThrough.fill(Qt::transparent);
    EXPECT_TRUE(HalvedImage::of(seeThrough).isNull());
    QImage grey(4, 4, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    EXPECT_TRUE(HalvedImage::of(grey).isNull());
}
