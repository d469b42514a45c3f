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

    // 1 red, 2 green, 3 blue, 4 darker; any other value: no tint.
    int buttonCSS() const { return m_buttonCSS; }
    void setButtonCSS(int css) { m_buttonCSS = css; }

private:
    int m_buttonCSS = 0;
};

// A grey `level` with the cell's tint added to each component (kept in 0..1).
QColor simpleTabHeaderTinted(int buttonCSS, qreal level, qreal alpha = 1);
// The background gradient (bottom at 0, top at 1) for the cell's state.
QGradientStops simpleTabHeaderStops(const SimpleTabHeaderCell &cell);
