/*
 * Tests how a cell picks its background gradient from four state switches, then how that gradient
 * looks when painted. The first test compares the stops from selectedCellStops directly, without
 * drawing; the second samples pixels of a selected cell, then tries mouse tracking and the
 * transparent mode on the same cell. Gradient location 0 is the bottom edge and 1 the top,
 * opposite to the picture's y axis.
 */
#include "ui/controls/SelectedCell.h"

#include "ui/controls/support/CellImage.h"

#include <gtest/gtest.h>

namespace {
QColor grey(qreal level, qreal alpha = 1)
{
    return QColor::fromRgbF(level, level, level, alpha);
}
} // namespace

TEST(SelectedCellTest, TheStateChoosesTheGradient)
{
    struct Case
    {
        const char *name;
        bool pressed;
        bool selected;
        bool mouseInside;
        bool enabled;
        QColor bottom;
        QColor top;
    };
    // Pressed wins over the mouse being inside, and selection changes the result in both
    // situations. Disabling cancels the hover look, so the fifth case expects the same stops as
    // the cell at rest.
    const Case cases[] = {
        {"pressed and selected", true, true, true, true, grey(0.6), grey(0.3)},
        {"pressed", true, false, true, true, grey(0.9, 0.5), grey(0.3, 0.5)},
        {"selected under the mouse", false, true, true, true, grey(0.7), grey(0.4)},
        {"under the mouse", false, false, true, true, QColor::fromRgbF(0.86, 0.86, 0.95), QColor::fromRgbF(0.5, 0.5, 0.54)},
        {"under the mouse while disabled", false, false, true, false, grey(0.9, 0.6), grey(0.7, 0.6)},
        {"at rest", false, false, false, true, grey(0.9, 0.6), grey(0.7, 0.6)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SelectedCell cell;
        cell.setHighlighted(c.pressed);
        cell.setIsSelected(c.selected);
        cell.setIsMouseInsize(c.mouseInside);
        cell.setEnabled(c.enabled);
        const QGradientStops expected{{0, c.bottom}, {1, c.top}};
        EXPECT_EQ(selectedCellStops(cell), expected);
    }
}

TEST(SelectedCellTest, DrawsDarkAtTheTopInAThinFrame)
{
    SelectedCell cell;
    cell.setIsSelected(true);
    const QImage image = CellImage::draw(cell, QSize(60, 40));
    // Rows just inside the frame line: near the bottom the first colour, near the top the second.
    const QColor nearBottom = image.pixelColor(30, 38);
    // Row 1 is just under the frame line and slightly short of location 1, so a tolerance of 6
    // absorbs the small step in the blend.
    const QColor nearTop = image.pixelColor(30, 1);
    EXPECT_TRUE(CellImage::colorsClose(nearBottom, grey(0.7), 6)) << CellImage::describe(nearBottom);
    EXPECT_TRUE(CellImage::colorsClose(nearTop, grey(0.4), 6)) << CellImage::describe(nearTop);
    EXPECT_TRUE(CellImage::colorsClose(image.pixelColor(30, 0), grey(0.7), 6)) << CellImage::describe(image.pixelColor(30, 0));

    cell.mouseEntered();
    EXPECT_TRUE(cell.isMouseInsize());
    cell.mouseExited();
    EXPECT_FALSE(cell.isMouseInsize());

    // The cell is still selected here, so transparency has to override the selected gradient.
    cell.setTransparent(true);
    EXPECT_EQ(CellImage::draw(cell, QSize(60, 40)).pixelColor(30, 20).alpha(), 0);
}
