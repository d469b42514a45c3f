/*
 * Fills and then strokes one rounded path, and paints nothing at all when the cell is transparent
 * or its colour is not valid.
 */
#include "ui/controls/RoundButtonCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>
#include <QPainterPath>

void RoundButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent() || !backgroundColor().isValid())
        return;
    QPainterPath shape;
    shape.addRoundedRect(frame, 2, 2);
    painter.save();
    painter.fillPath(shape, backgroundColor());
    painter.strokePath(shape, QPen(CellPaint::grey(2.0 / 3.0), 2));
    painter.restore();
}
