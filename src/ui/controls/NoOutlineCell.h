#pragma once

#include "ui/controls/ButtonCell.h"

// A flat, toolbar-like button: no background at rest, a light-blue ring while
// the pointer is over it, a soft grey wash while pressed.
class NoOutlineCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
};
