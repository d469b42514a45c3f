#include "core/FiveEighthsImage.h"

#include "core/support/NoisePicture.h"

#include <QImage>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace {
// The share of each of the pixels first..first+2 in output pixel `out`:
// the part of the stretch [1.6 out, 1.6 out + 1.6) each covers.
struct Cover
{
    int first;
    std::array<double, 3> weights;
};

Cover coverOf(int out)
{
    const double start = out * 1.6;
    const double end = start + 1.6;
    Cover shares{int(start), {}};
    for (int i = 0; i < 3; ++i) {
        const double from = std::max(start, double(shares.first + i));
        const double to = std::min(end, double(shares.first + i + 1));
        shares.weights[i] = std::max(0.0, to - from) / 1.6;
    }
    return shares;
}

// One byte of pixel (x, y) counted out the long way; pixels past the last
// row or column count as the last.
double areaMeanByte(const QImage &image, int x, int y, int shift)
{
    const Cover across = coverOf(x);
    const Cover down = coverOf(y);
    double sum = 0;
    for (int j = 0; j < 3; ++j) {
        const int sy = std::min(down.first + j, image.height() - 1);
        const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(sy));
        for (int i = 0; i < 3; ++i) {
            const int sx = std::min(across.first + i, image.width() - 1);
            sum += down.weights[j] * across.weights[i] * double((row[sx] >> shift) & 0xFF);
        }
    }
    return sum;
}
} // namespace

TEST(FiveEighthsImage, EachPixelIsTheMeanOfTheAreaItStandsFor)
{
    // Widths of whole groups of eight, of four groups at once (the fast
    // path) and more, ending between groups; a page's width; one pixel.
    for (const QSize size : {QSize(8, 8), QSize(32, 16), QSize(40, 9), QSize(77, 13), QSize(1836, 11), QSize(1, 1),
                             QSize(5, 3)}) {
        SCOPED_TRACE(size.width() * 10000 + size.height());
        const QImage image = NoisePicture::make(size, quint32(size.width() * 31 + size.height()));
        const QImage shrunk = FiveEighthsImage::of(image);
        ASSERT_EQ(shrunk.size(), FiveEighthsImage::sizeOf(size));
        ASSERT_EQ(shrunk.format(), QImage::Format_RGB32);
        // Means of two, three deep on each axis, rounded both ways: less
        // than two levels off the true mean, and not off one way.
        int wrong = 0;
        double error = 0;
        for (int y = 0; y < shrunk.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(shrunk.constScanLine(y));
            for (int x = 0; x < shrunk.width(); ++x) {
                for (const int shift : {0, 8, 16, 24}) {
                    const double difference = double((row[x] >> shift) & 0xFF) - areaMeanByte(image, x, y, shift);
                    wrong += std::abs(difference) >= 2;
                    error += difference;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_LT(std::abs(error) / (shrunk.width() * shrunk.height() * 4), 0.5);
    }
}

TEST(FiveEighthsImage, OnlyOpaquePicturesOfThirtyTwoBitsAreShrunk)
{
    EXPECT_EQ(FiveEighthsImage::sizeOf(QSize(1836, 2376)), QSize(1148, 1485));
    EXPECT_TRUE(FiveEighthsImage::of(QImage()).isNull());
    QImage seeThrough(8, 8, QImage::Format_ARGB32_Premultiplied);
    seeThrough.fill(Qt::transparent);
    EXPECT_TRUE(FiveEighthsImage::of(seeThrough).isNull());
    QImage grey(8, 8, QImage::Format_Grayscale8);
    grey.fill(Qt::gray);
    EXPECT_TRUE(FiveEighthsImage::of(grey).isNull());
}
