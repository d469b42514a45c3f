/*
 * Places a cell's text and button at fixed pixel offsets in layout(), which hitTest() calls again
 * so that a point is tested against exactly those rectangles.
 */
#include "ui/design/FlashTmplCellGeometry.h"

#include <algorithm>

namespace FlashTmplCellGeometry {

namespace {
int centredTop(const QRect &cell, int height)
{
    return cell.top() + (cell.height() - height) / 2;
}
} // namespace

Layout layout(Shape shape, const QRect &cell, const QSize &textSize)
{
    // One past the last pixel column, where QRect::right() would be one less.
    const int maxX = cell.left() + cell.width();
    Layout parts;
    if (shape == Shape::Color) {
        const int left = cell.left() + 24;
        // The swatch covers offsets 5 to 19 and the text starts at 24. A cell 100 wide leaves 100
        // - 17 - 24 = 59 for the text; one that is too narrow leaves 0.
        const int width = std::clamp(textSize.width(), 0, std::max(0, maxX - 17 - left));
        parts.title = QRect(left, centredTop(cell, textSize.height()), width, textSize.height());
        parts.button = QRect(cell.left() + 5, centredTop(cell, swatchSide), swatchSide, swatchSide);
        return parts;
    }
    const int left = cell.left() + 4;
    const int width = std::clamp(textSize.width(), 0, std::max(0, maxX - 17 - left));
    parts.title = QRect(left, centredTop(cell, textSize.height()), width, textSize.height());
    parts.button = QRect(maxX - 14, centredTop(cell, buttonSide), buttonSide, buttonSide);
    return parts;
}

Part hitTest(Shape shape, const QRect &cell, const QSize &textSize, const QPoint &point)
{
    const Layout parts = layout(shape, cell, textSize);
    if (shape == Shape::Color) {
        if (parts.title.contains(point))
            return Part::Title;
        if (parts.button.contains(point))
            return Part::Button;
        return Part::None;
    }
    if (parts.button.contains(point))
        return Part::Button;
    if (parts.title.contains(point))
        return Part::Title;
    return Part::None;
}

int preferredWidth(Shape shape, const QRect &cell, int textWidth)
{
    // The extra is the text's left offset plus the 17 that layout() keeps free on the right: 24 +
    // 17 = 41 for a colour, 4 + 17 = 21 otherwise.
    return std::min(textWidth + (shape == Shape::Color ? 41 : 21), cell.width());
}

} // namespace FlashTmplCellGeometry
