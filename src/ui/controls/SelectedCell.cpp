#include "ui/controls/SelectedCell.h"

#include "ui/controls/UpwardGradient.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {
QColor grey(qreal level, qreal alpha = 1)
{
    return QColor::fromRgbF(level, level, level, alpha);
}
} // namespace

QGradientStops selectedCellStops(const SelectedCell &cell)
{
    if (cell.isHighlighted() && cell.isSelected())
        return {{0, grey(0.6)}, {1, grey(0.3)}};
    if (cell.isHighlighted())
        return {{0, grey(0.9, 0.5)}, {1, grey(0.3, 0.5)}};
    if (cell.isSelected())
        return {{0, grey(0.7)}, {1, grey(0.4)}};
    if (cell.isMouseInsize() && cell.isEnabled())
        return {{0, QColor::fromRgbF(0.86, 0.86, 0.95)}, {1, QColor::fromRgbF(0.5, 0.5, 0.54)}};
    return {{0, grey(0.9, 0.6)}, {1, grey(0.7, 0.6)}};
}

void SelectedCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    painter.fillRect(frame, upwardGradient(frame, selectedCellStops(*this)));
    QPainterPath outline;
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.strokePath(outline, QPen(grey(0.7), 1));
    drawImageAndTitle(painter, frame, isSelected() ? QPalette().color(QPalette::HighlightedText) : QColor());
}
