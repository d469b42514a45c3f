/*
 * Covers the colours of a tab header cell, from the tint that its button CSS number applies,
 * through the gradient stops chosen by its state, to the painted result. The first two tests call
 * simpleTabHeaderTinted and simpleTabHeaderStops directly; the last one draws a cell at rest and
 * samples rows. Stop locations count from the bottom edge upwards.
 */
#include "ui/controls/SimpleTabHeaderCell.h"

#include "ui/controls/support/CellImage.h"

#include <gtest/gtest.h>

namespace {
QColor simpleTabHeaderCellGrey(int level)
{
    return QColor(level, level, level);
}
} // namespace

TEST(SimpleTabHeaderCellTest, ButtonCssTintsThePressedLookAndTheFrame)
{
    struct Case
    {
        int css;
        QColor outline;
    };
    // Numbers 1, 2 and 3 raise red, green or blue by 0.1, and 4 lowers all three by 0.1. Other
    // numbers, here 0 and 5, leave the level unchanged.
    const Case cases[] = {
        {1, QColor::fromRgbF(0.8, 0.7, 0.7)},
        {2, QColor::fromRgbF(0.7, 0.8, 0.7)},
        {3, QColor::fromRgbF(0.7, 0.7, 0.8)},
        {4, QColor::fromRgbF(0.6, 0.6, 0.6)},
        {0, QColor::fromRgbF(0.7, 0.7, 0.7)},
        {5, QColor::fromRgbF(0.7, 0.7, 0.7)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.css);
        EXPECT_EQ(simpleTabHeaderTinted(c.css, 0.7), c.outline);
    }
    // Kept within range.
    EXPECT_EQ(simpleTabHeaderTinted(1, 0.95), QColor::fromRgbF(1, 0.95, 0.95));
    // Here 0.05 - 0.1 would be negative and is held at 0, just as 0.95 + 0.1 above is held at 1.
    // The optional third argument is the alpha, which the tint leaves alone.
    EXPECT_EQ(simpleTabHeaderTinted(4, 0.05, 0.5), QColor::fromRgbF(0, 0, 0, 0.5));
}

TEST(SimpleTabHeaderCellTest, TheStateChoosesTheGradient)
{
    struct Case
    {
        const char *name;
        bool pressed;
        bool selected;
        bool mouseInside;
        bool enabled;
        QGradientStops stops;
    };
    const QColor pale(218, 226, 236);
    // The gradients with four stops are two ramps joined at one place. The joint is listed twice,
    // 0.000001 apart, with the same colour, and the exact comparison expects both entries.
    const Case cases[] = {
        {"pressed and selected", true, true, false, true,
         {{0, QColor::fromRgbF(0.5, 0.5, 0.5)}, {1, QColor::fromRgbF(0.2, 0.2, 0.2)}}},
        {"pressed", true, false, true, true,
         {{0, QColor::fromRgbF(0.8, 0.8, 0.8, 0.5)}, {1, QColor::fromRgbF(0.2, 0.2, 0.2, 0.5)}}},
        {"selected under the mouse", false, true, true, true,
         {{0, simpleTabHeaderCellGrey(150)}, {0.8, simpleTabHeaderCellGrey(100)}, {0.800001, simpleTabHeaderCellGrey(100)}, {1, simpleTabHeaderCellGrey(120)}}},
        {"under the mouse", false, false, true, true, {{0, simpleTabHeaderCellGrey(255)}, {0.6, pale}, {0.600001, pale}, {1, simpleTabHeaderCellGrey(255)}}},
        {"under the mouse while disabled", false, false, true, false,
         {{0, simpleTabHeaderCellGrey(244)}, {0.8, simpleTabHeaderCellGrey(193)}, {0.800001, simpleTabHeaderCellGrey(193)}, {1, simpleTabHeaderCellGrey(173)}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimpleTabHeaderCell cell;
        cell.setButtonCSS(4);
        cell.setHighlighted(c.pressed);
        cell.setIsSelected(c.selected);
        cell.setIsMouseInsize(c.mouseInside);
        cell.setEnabled(c.enabled);
        EXPECT_EQ(simpleTabHeaderStops(cell), c.stops);
    }
}

TEST(SimpleTabHeaderCellTest, DrawsTheGradientFromTheBottomUp)
{
    SimpleTabHeaderCell cell;
    cell.setButtonCSS(4);
    const QImage image = CellImage::draw(cell, QSize(80, 100));
    // Location 0.8 from the bottom is y = 20 from the top; 0 is the bottom row, 1 the top one.
    const struct
    {
        int y;
        int level;
    } samples[] = {{98, 243}, {60, 218}, {20, 193}, {2, 175}};
    // Row 60 is location 0.4, halfway along the ramp from 244 to 193, so about 218. Row 2 is
    // location 0.98, nine tenths of the way from 193 to 173, so 175.
    for (const auto &sample : samples) {
        SCOPED_TRACE(sample.y);
        const QColor seen = image.pixelColor(40, sample.y);
        EXPECT_TRUE(CellImage::colorsClose(seen, simpleTabHeaderCellGrey(sample.level), 3)) << CellImage::describe(seen);
    }
    // The frame in the darker tint.
    EXPECT_TRUE(CellImage::colorsClose(image.pixelColor(40, 0), QColor::fromRgbF(0.6, 0.6, 0.6), 3))
        << CellImage::describe(image.pixelColor(40, 0));
}
