#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QSize>

class ButtonCell;

namespace CellImage {

// `cell` drawn over the whole of an image of `size` filled with `background`
// first, antialiased as a CellButton draws it.
QImage draw(const ButtonCell &cell, QSize size, const QColor &background = Qt::transparent);

// A square image filled with `color`, as a cell's picture.
QIcon solidIcon(const QColor &color, int side = 32);

// How many pixels of `image` inside `area` are exactly `color`.
int countPixels(const QImage &image, const QRect &area, const QColor &color);

} // namespace CellImage
