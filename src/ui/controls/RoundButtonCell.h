#pragma once

#include "ui/controls/ColorButtonCell.h"

// A colour swatch with slightly rounded corners and a light grey rim.
class RoundButtonCell : public ColorButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
};
