#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

#include <cstdlib>
#include <string>

class ButtonCell;

namespace CellImage {

// `cell` drawn over the whole of an image of `size` filled with `background`
// first, antialiased as a CellButton draws it.
QImage draw(const ButtonCell &cell, QSize size, const QColor &background = Qt::transparent);

// A square image filled with `color`, as a cell's picture.
QIcon solidIcon(const QColor &color, int side = 32);

// How many pixels of `image` inside `area` are exactly `color`.
int countPixels(const QImage &image, const QRect &area, const QColor &color);

// Whether two colours differ by at most `tolerance` in every component.
inline bool colorsClose(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

// A colour as test output.
std::string describe(const QColor &color);

} // namespace CellImage
