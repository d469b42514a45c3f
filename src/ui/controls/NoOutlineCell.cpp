/*
 * Paints a background chosen by state and then the image and title over it. Pressed wins over
 * hovered, a disabled cell gets no ring, and a transparent one draws nothing at all, its title
 * included.
 */
#include "ui/controls/NoOutlineCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>

void NoOutlineCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    if (isHighlighted()) {
        QLinearGradient wash = CellPaint::upward(frame);
        wash.setColorAt(0, CellPaint::grey(0.9, 0.5));
        wash.setColorAt(1, CellPaint::grey(0.6, 0.5));
        painter.fillRect(frame, wash);
    } else if (isMouseInsize() && isEnabled()) {
        // Saved and restored so that the ring's thick pen does not carry over into
        // drawImageAndTitle.
        painter.save();
        painter.setPen(QPen(QColor::fromRgbF(0.6f, 0.8f, 1.0f), 4));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(frame, 4, 4);
        painter.restore();
    }
    drawImageAndTitle(painter, frame, QColor());
}
