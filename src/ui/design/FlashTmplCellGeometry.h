#pragma once

#include <QRect>

// Where the parts of a value cell lie: the value text and the small button
// beside it (a colour swatch before the text for colours). The rows of the
// settings tree are taller than the text, so both parts are centred
// vertically in the cell.
namespace FlashTmplCellGeometry {

enum class Shape {
    Button, // text, then the editor's picture at the right edge
    File,   // as Button, with the file chooser's picture
    Color,  // a swatch, then the colour text
};

enum class Part { None, Button, Title };

struct Layout
{
    QRect title;
    QRect button; // the swatch for a colour
};

constexpr int buttonSide = 13;
constexpr int swatchSide = 15;

// `textSize` is the size the value text needs.
Layout layout(Shape shape, const QRect &cell, const QSize &textSize);
// The part under `point`: a colour cell tests its text first, the others
// their button first.
Part hitTest(Shape shape, const QRect &cell, const QSize &textSize, const QPoint &point);
// The width the cell would like for a text of `textWidth`, no wider than `cell`.
int preferredWidth(Shape shape, const QRect &cell, int textWidth);

} // namespace FlashTmplCellGeometry
