/*
 * Turns the cell's state into gradient stops and paints fill, frame, then image and title. The
 * tint from buttonCSS reaches the fill only while the cell is pressed, but colours the frame in
 * every state that is drawn.
 */
#include "ui/controls/SimpleTabHeaderCell.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <array>

namespace {
// Offsets for red, green and blue, added to a grey level by simpleTabHeaderTinted().
std::array<qreal, 3> tint(int buttonCSS)
{
    switch (buttonCSS) {
    case 1:
        return {0.1, 0, 0};
    case 2:
        return {0, 0.1, 0};
    case 3:
        return {0, 0, 0.1};
    case 4:
        return {-0.1, -0.1, -0.1};
    default:
        return {0, 0, 0};
    }
}

QColor grey(int level)
{
    return QColor(level, level, level);
}
} // namespace

QColor simpleTabHeaderTinted(int buttonCSS, qreal level, qreal alpha)
{
    const std::array<qreal, 3> shift = tint(buttonCSS);
    // Level 0.9 with tint 1 gives red 1.0 and leaves green and blue at 0.9; tint 4 gives 0.8 for
    // all three.
    const auto component = [level](qreal delta) { return std::clamp(level + delta, 0.0, 1.0); };
    return QColor::fromRgbF(component(shift[0]), component(shift[1]), component(shift[2]), alpha);
}

QGradientStops simpleTabHeaderStops(const SimpleTabHeaderCell &cell)
{
    const int css = cell.buttonCSS();
    // Pressed and selected together must be tested before either alone.
    if (cell.isHighlighted() && cell.isSelected())
        return {{0, simpleTabHeaderTinted(css, 0.6)}, {1, simpleTabHeaderTinted(css, 0.3)}};
    if (cell.isHighlighted())
        return {{0, simpleTabHeaderTinted(css, 0.9, 0.5)}, {1, simpleTabHeaderTinted(css, 0.3, 0.5)}};
    if (cell.isSelected())
        return {{0, grey(150)}, {0.8, grey(100)}, {0.800001, grey(100)}, {1, grey(120)}};
    if (cell.isMouseInsize() && cell.isEnabled()) {
        const QColor pale(218, 226, 236);
        return {{0, grey(255)}, {0.6, pale}, {0.600001, pale}, {1, grey(255)}};
    }
    // Falls from 244 to 193 over the first 0.8 of the way, then more steeply to 173 over the last
    // 0.2.
    return {{0, grey(244)}, {0.8, grey(193)}, {0.800001, grey(193)}, {1, grey(173)}};
}

void SimpleTabHeaderCell::drawWithFrame(QPainter &painter, const QRectF &frame) const
{
    if (isTransparent())
        return;
    painter.fillRect(frame, CellPaint::upward(frame, simpleTabHeaderStops(*this)));
    QPainterPath outline;
    outline.addRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.strokePath(outline, QPen(simpleTabHeaderTinted(m_buttonCSS, 0.7), 1));
    drawImageAndTitle(painter, frame, isSelected() ? QPalette().color(QPalette::HighlightedText) : QColor());
}
