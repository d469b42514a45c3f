#pragma once

#include "ui/controls/ButtonCell.h"

// A thin progress bar drawn as a cell, for the status column of a list: a
// green part for what is done and a grey part for what is left.
class ProgressIndicatorCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;

    double min() const { return m_min; }
    double max() const { return m_max; }
    double cur() const { return m_cur; }
    void setMinValue(double value) { m_min = value; }
    void setMaxValue(double value) { m_max = value; }
    void setDoubleValue(double value) { m_cur = value; }

private:
    double m_min = 0;
    double m_max = 1;
    double m_cur = 0;
};
