#pragma once

#include <QColor>
#include <QLinearGradient>
#include <QRectF>

// Colours and gradient directions the cells share.
namespace CellPaint {

// A grey of the given whiteness (0 black, 1 white).
QColor grey(qreal white, qreal alpha = 1.0);

// A gradient whose location 0 lies on the bottom edge of `rect` and 1 on the
// top edge (stops are set by the caller).
QLinearGradient upward(const QRectF &rect);
// The same with its stops.
QLinearGradient upward(const QRectF &rect, const QGradientStops &stops);

// A gradient from the left edge (0) to the right edge (1) of `rect`.
QLinearGradient rightward(const QRectF &rect);

} // namespace CellPaint
