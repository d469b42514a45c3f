#pragma once

#include "ui/controls/ButtonCell.h"

#include <QGradient>

// The look of a segment of a toggle bar: a grey gradient, darker while
// selected or pressed, blue-grey under the mouse, in a thin rounded frame.
class SelectedCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
    void mouseEntered() override { m_mouseInside = true; }
    void mouseExited() override { m_mouseInside = false; }

    bool isMouseInsize() const { return m_mouseInside; }
    void setIsMouseInsize(bool inside) { m_mouseInside = inside; }

private:
    bool m_mouseInside = false;
};

// The background gradient (bottom at 0, top at 1) for the cell's state:
// pressed, selected, under the mouse while enabled, or at rest.
QGradientStops selectedCellStops(const SelectedCell &cell);
