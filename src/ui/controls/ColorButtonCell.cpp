/*
 * Fills the frame with one colour, or leaves it untouched when the cell is transparent or its
 * colour invalid.
 */
#include "ui/controls/ColorButtonCell.h"

#include <QPainter>

void ColorButtonCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent() || !m_backgroundColor.isValid())
        return;
    painter.fillRect(frame, m_backgroundColor);
}
