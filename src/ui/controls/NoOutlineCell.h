#pragma once

#include "ui/controls/ButtonCell.h"

// A flat, toolbar-like button: no background at rest, a light-blue ring while
// the pointer is over it, a soft grey wash while pressed.
class NoOutlineCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
    void mouseEntered() override { m_isMouseInsize = true; }
    void mouseExited() override { m_isMouseInsize = false; }

    // The pointer is over the cell.
    bool isMouseInsize() const { return m_isMouseInsize; }
    void setIsMouseInsize(bool inside) { m_isMouseInsize = inside; }

private:
    bool m_isMouseInsize = false;
};
