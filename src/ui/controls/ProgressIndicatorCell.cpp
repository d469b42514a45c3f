/*
 * Has progressTrack split the frame by the minimum, maximum and current values, then strokes the
 * outline and fills the done and remaining parts with gradients of rising opacity. A transparent
 * cell draws nothing, and the painter's state is restored at the end.
 */
#include "ui/controls/ProgressIndicatorCell.h"

#include "ui/controls/CellPaint.h"
#include "ui/controls/ProgressTrack.h"

#include <QPainter>

void ProgressIndicatorCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    const ProgressTrack track = progressTrack(frame, m_min, m_max, m_cur);
    painter.save();
    painter.setPen(QPen(CellPaint::grey(0.5), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(track.outline);
    // Either part may be empty; it is then skipped, and no gradient is built across an empty
    // rectangle.
    if (!track.done.isEmpty()) {
        QLinearGradient green = CellPaint::rightward(track.done);
        green.setColorAt(0, QColor::fromRgbF(0, 1, 0, 0.2f));
        green.setColorAt(1, QColor::fromRgbF(0, 1, 0, 0.8f));
        painter.fillRect(track.done, green);
    }
    if (!track.remaining.isEmpty()) {
        QLinearGradient grey = CellPaint::rightward(track.remaining);
        grey.setColorAt(0, CellPaint::grey(0.5, 0.1));
        grey.setColorAt(1, CellPaint::grey(0.5, 0.4));
        painter.fillRect(track.remaining, grey);
    }
    painter.restore();
}
