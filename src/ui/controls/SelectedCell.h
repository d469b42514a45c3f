#pragma once

#include "ui/controls/ButtonCell.h"

#include <QGradient>

// The look of a segment of a toggle bar: a grey gradient, darker while
// selected or pressed, blue-grey under the mouse, in a thin rounded frame.
class SelectedCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
};

// The background gradient (bottom at 0, top at 1) for the cell's state:
// pressed, selected, under the mouse while enabled, or at rest.
QGradientStops selectedCellStops(const SelectedCell &cell);
