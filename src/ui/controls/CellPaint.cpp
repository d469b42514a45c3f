/*
 * Builds the greys and gradients; y grows downward in Qt's painting coordinates, so an upward
 * gradient starts at bottomLeft() and ends at topLeft().
 */
#include "ui/controls/CellPaint.h"

namespace CellPaint {

QColor grey(qreal white, qreal alpha)
{
    return QColor::fromRgbF(float(white), float(white), float(white), float(alpha));
}

QLinearGradient upward(const QRectF &rect)
{
    return QLinearGradient(rect.bottomLeft(), rect.topLeft());
}

QLinearGradient upward(const QRectF &rect, const QGradientStops &stops)
{
    QLinearGradient gradient = upward(rect);
    gradient.setStops(stops);
    return gradient;
}

QLinearGradient rightward(const QRectF &rect)
{
    return QLinearGradient(rect.topLeft(), rect.topRight());
}

} // namespace CellPaint
