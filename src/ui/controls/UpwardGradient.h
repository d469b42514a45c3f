#pragma once

#include <QGradient>
#include <QLinearGradient>
#include <QRectF>

// A linear gradient over `frame` that runs from its bottom edge (location 0)
// to its top edge (location 1): the cells' backgrounds are lit from above.
QLinearGradient upwardGradient(const QRectF &frame, const QGradientStops &stops);
