#pragma once

#include "ui/controls/ButtonCell.h"
#include "ui/main/MulLineButtonCtrlView.h"

// The cell of a big button of the start panel. It draws no bezel: only a
// rounded border while the pointer is over the enabled button, and a soft
// grey gradient while it is pressed; the face (picture, title, comment)
// is its control view's.
class MulLineButtonCell : public ButtonCell
{
public:
    static constexpr qreal cornerRadius = 4;

    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;

    // The title is drawn in the accent colour.
    bool topMark() const { return m_topMark; }
    void setTopMark(bool topMark) { m_topMark = topMark; }
    MulLineButtonCtrlView &control() { return m_control; }
    const MulLineButtonCtrlView &control() const { return m_control; }

    static QColor hoverBorderColor();

private:
    MulLineButtonCtrlView m_control;
    bool m_topMark = false;
};
