/*
 * Draws the cell into a 60 by 30 image and checks single pixels for its three looks: nothing, a
 * ring under the pointer, or a grey wash while pressed. Pointer and press flags are set directly
 * on the cell, so no window or real mouse is involved.
 */
#include "ui/controls/NoOutlineCell.h"

#include "support/CellImage.h"

#include <gtest/gtest.h>

namespace {
const QSize kNoOutlineCellSize(60, 30);
// These fractions are exactly 153, 204 and 255 of 255, so the colour can be compared for equality
// after a trip through 8-bit channels.
const QColor kRing = QColor::fromRgbF(0.6f, 0.8f, 1.0f);

bool isBlank(const QImage &image)
{
    return CellImage::countPixels(image, image.rect(), Qt::transparent) == image.width() * image.height();
}
} // namespace

TEST(NoOutlineCell, PointerEnteringAndLeavingSetsMouseInside)
{
    NoOutlineCell cell;
    EXPECT_FALSE(cell.isMouseInsize());
    cell.mouseEntered();
    EXPECT_TRUE(cell.isMouseInsize());
    cell.mouseExited();
    EXPECT_FALSE(cell.isMouseInsize());
}

TEST(NoOutlineCell, DrawsNoBackgroundAtRestDisabledUnderThePointerOrTransparent)
{
    struct Case
    {
        const char *name;
        bool inside;
        bool enabled;
        bool pressed;
        bool transparent;
    };
    // The last two cases each set a flag that would draw something, and another that suppresses
    // it.
    for (const Case &c : {Case{"at rest", false, true, false, false}, Case{"disabled under the pointer", true, false, false, false},
                          Case{"transparent and pressed", false, true, true, true}}) {
        SCOPED_TRACE(c.name);
        NoOutlineCell cell;
        cell.setIsMouseInsize(c.inside);
        cell.setEnabled(c.enabled);
        cell.setHighlighted(c.pressed);
        cell.setTransparent(c.transparent);
        EXPECT_TRUE(isBlank(CellImage::draw(cell, kNoOutlineCellSize)));
    }
}

TEST(NoOutlineCell, UnderThePointerDrawsARingAndLeavesTheMiddleClear)
{
    NoOutlineCell cell;
    cell.mouseEntered();
    const QImage image = CellImage::draw(cell, kNoOutlineCellSize);
    // A 4-wide stroke on the frame's edge: 2 pixels of it fall inside.
    EXPECT_EQ(image.pixelColor(1, 15), kRing);
    EXPECT_EQ(image.pixelColor(30, 1), kRing);
    // In a frame 60 wide the right side of the ring covers columns 58 and 59.
    EXPECT_EQ(image.pixelColor(58, 15), kRing);
    EXPECT_EQ(image.pixelColor(4, 15), QColor(Qt::transparent));
    EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::transparent));
}

TEST(NoOutlineCell, PressedWashesHalfTransparentGreyLighterAtTheBottom)
{
    NoOutlineCell cell;
    cell.setHighlighted(true);
    cell.mouseEntered(); // pressing wins over the ring
    const QImage image = CellImage::draw(cell, kNoOutlineCellSize);
    const QColor top = image.pixelColor(30, 0);
    const QColor bottom = image.pixelColor(30, kNoOutlineCellSize.height() - 1);
    EXPECT_NE(image.pixelColor(1, 15), kRing);
    for (const QColor &c : {top, bottom}) {
        // An 8-bit channel cannot hold one half exactly: 127 and 128 of 255 give 0.498 and 0.502.
        EXPECT_NEAR(c.alphaF(), 0.5, 0.01);
        EXPECT_EQ(c.red(), c.green());
        EXPECT_EQ(c.green(), c.blue());
    }
    // Grey 0.9 at the bottom edge, 0.6 at the top.
    EXPECT_NEAR(bottom.redF(), 0.9, 0.02);
    // The tolerance leaves room for 8-bit rounding and for the sampled rows lying just inside the
    // edges.
    EXPECT_NEAR(top.redF(), 0.6, 0.02);
}
