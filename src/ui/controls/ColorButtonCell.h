#pragma once

#include "ui/controls/ButtonCell.h"

#include <QColor>

// A colour swatch: the whole frame filled with the cell's background colour.
// Without a colour the cell draws nothing.
class ColorButtonCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }

private:
    QColor m_backgroundColor;
};
