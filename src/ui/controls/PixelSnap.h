#pragma once

#include <QRect>
#include <QRectF>

// The pixel rectangle for a frame laid out in fractions: each edge rounded
// on its own, so frames that touch stay touching and a row that ends at an
// edge still ends there.
QRect pixelSnapped(const QRectF &frame);
