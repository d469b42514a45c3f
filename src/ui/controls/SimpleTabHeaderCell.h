#pragma once

#include "ui/controls/ButtonCell.h"

#include <QColor>
#include <QGradient>

// The look of a tab button in the main window's tab header: a light grey
// gradient with a sharp edge near the top, darker while selected, pale blue
// under the mouse. `buttonCSS` tints the pressed look and the frame.
class SimpleTabHeaderCell : public ButtonCell
{
public:
    void drawWithFrame(QPainter &painter, const QRectF &frame) const override;
    void mouseEntered() override { m_mouseInside = true; }
    void mouseExited() override { m_mouseInside = false; }

    bool isMouseInsize() const { return m_mouseInside; }
    void setIsMouseInsize(bool inside) { m_mouseInside = inside; }
    // 1 red, 2 green, 3 blue, 4 darker; any other value: no tint.
    int buttonCSS() const { return m_buttonCSS; }
    void setButtonCSS(int css) { m_buttonCSS = css; }

private:
    bool m_mouseInside = false;
    int m_buttonCSS = 0;
};

// A grey `level` with the cell's tint added to each component (kept in 0..1).
QColor simpleTabHeaderTinted(int buttonCSS, qreal level, qreal alpha = 1);
// The background gradient (bottom at 0, top at 1) for the cell's state.
QGradientStops simpleTabHeaderStops(const SimpleTabHeaderCell &cell);
