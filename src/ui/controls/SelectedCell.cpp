/*
 * Chooses a two-stop gradient from the cell's state, then paints the fill, the frame and last the
 * image and title, so that these lie on top.
 */
#include "ui/controls/SelectedCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

QGradientStops selectedCellStops(const SelectedCell &cell)
{
    // The combined state is tested first, or the single tests below would catch it. The mouse
    // counts only when the cell is neither pressed nor selected.
    if (cell.isHighlighted() && cell.isSelected())
        return {{0, CellPaint::grey(0.6)}, {1, CellPaint::grey(0.3)}};
    if (cell.isHighlighted())
        return {{0, CellPaint::grey(0.9, 0.5)}, {1, CellPaint::grey(0.3, 0.5)}};
    if (cell.isSelected())
        return {{0, CellPaint::grey(0.7)}, {1, CellPaint::grey(0.4)}};
    if (cell.isMouseInsize() && cell.isEnabled())
        return {{0, QColor::fromRgbF(0.86, 0.86, 0.95)}, {1, QColor::fromRgbF(0.5, 0.5, 0.54)}};
    return {{0, CellPaint::grey(0.9, 0.6)}, {1, CellPaint::grey(0.7, 0.6)}};
}

void SelectedCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    painter.fillRect(frame, CellPaint::upward(frame, selectedCellStops(*this)));
    QPainterPath outline;
    // The half-pixel inset keeps the 1-wide line inside the frame.
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.strokePath(outline, QPen(CellPaint::grey(0.7), 1));
    drawImageAndTitle(painter, frame, isSelected() ? QPalette().color(QPalette::HighlightedText) : QColor());
}
