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

QLinearGradient rightward(const QRectF &rect)
{
    return QLinearGradient(rect.topLeft(), rect.topRight());
}

} // namespace CellPaint
