/*
 * Paints the state-dependent background of a button and then hands the face to m_control. Pressed
 * wins over hovered, and a transparent cell paints nothing, face included.
 */
#include "ui/main/MulLineButtonCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>
#include <QPainterPath>

QColor MulLineButtonCell::hoverBorderColor()
{
    return QColor::fromRgbF(0.6f, 0.8f, 1.0f);
}

void MulLineButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    painter.save();
    if (isHighlighted()) {
        QPainterPath border;
        border.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius, cornerRadius);
        painter.fillPath(border, CellPaint::upward(frame, {{0, CellPaint::grey(0.9, 0.5)}, {1, CellPaint::grey(0.6, 0.5)}}));
        painter.strokePath(border, QPen(CellPaint::grey(0.5), 1));
    } else if (isMouseInsize() && isEnabled()) {
        QPainterPath border;
        border.addRoundedRect(frame.adjusted(1, 1, -1, -1), cornerRadius, cornerRadius);
        painter.strokePath(border, QPen(hoverBorderColor(), 2));
    }
    painter.restore();
    m_control.drawWithFrame(painter, frame, *this, m_topMark);
}
