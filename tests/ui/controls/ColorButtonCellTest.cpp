/*
 * Draws the two colour swatch cells into small images and checks single pixels or counts of them.
 * The square cell fills its whole frame, the round one keeps a grey rim, and both leave the image
 * clear when they have no colour or are set transparent.
 */
#include "ui/controls/ColorButtonCell.h"
#include "ui/controls/RoundButtonCell.h"

#include "support/CellImage.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
const QSize kSize(30, 20);
const QColor kSwatch(200, 40, 90);
const QColor kLightGrey(170, 170, 170);
const QColor kClear(Qt::transparent);
} // namespace

TEST(ColorButtonCell, FillsTheWholeFrameWithItsBackgroundColour)
{
    ColorButtonCell cell;
    cell.setBackgroundColor(kSwatch);
    EXPECT_EQ(cell.backgroundColor(), kSwatch);
    const QImage image = CellImage::draw(cell, kSize);
    EXPECT_EQ(CellImage::countPixels(image, image.rect(), kSwatch), kSize.width() * kSize.height());
}

TEST(RoundButtonCell, FillsRoundedWithALightGreyRim)
{
    RoundButtonCell cell;
    cell.setBackgroundColor(kSwatch);
    const QImage image = CellImage::draw(cell, kSize);
    EXPECT_EQ(image.pixelColor(15, 10), kSwatch);
    // The 2-wide rim straddles the edge: its inner pixel is drawn.
    EXPECT_EQ(image.pixelColor(0, 10), kLightGrey);
    // Row 19 is the last of the 20 rows, so this checks the rim at the bottom as the line above
    // does at the left.
    EXPECT_EQ(image.pixelColor(15, 19), kLightGrey);
    EXPECT_EQ(image.pixelColor(1, 10), kSwatch);
    // The corner belongs to the rim, unlike the square swatch's.
    EXPECT_NE(image.pixelColor(0, 0), kSwatch);
}

TEST(ColorButtonCells, WithoutAColourOrTransparentDrawNothing)
{
    std::unique_ptr<ColorButtonCell> cells[] = {std::make_unique<ColorButtonCell>(), std::make_unique<RoundButtonCell>()};
    for (const auto &cell : cells) {
        EXPECT_EQ(CellImage::countPixels(CellImage::draw(*cell, kSize), QRect(QPoint(), kSize), kClear), kSize.width() * kSize.height());
        // A real colour goes in first, so the second count shows that being transparent wins over
        // a colour that is set.
        cell->setBackgroundColor(kSwatch);
        cell->setTransparent(true);
        EXPECT_EQ(CellImage::countPixels(CellImage::draw(*cell, kSize), QRect(QPoint(), kSize), kClear), kSize.width() * kSize.height());
    }
}
