#include "ui/controls/DrawSingleLine.h"

#include "ui/controls/CellPaint.h"

#include <QPainter>

namespace {
// A gap between the two fades narrower than this is no gap.
constexpr qreal kNoGap = 0.000001;
} // namespace

DrawSingleLine::DrawSingleLine(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    updateSizePolicy();
}

void DrawSingleLine::setPosition(int position)
{
    m_position = position;
    updateSizePolicy();
    updateGeometry();
    update();
}

void DrawSingleLine::setPercent(float percent)
{
    m_percent = percent;
    update();
}

void DrawSingleLine::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

QGradientStops DrawSingleLine::gradientStops(qreal percent, const QColor &color)
{
    QColor clear = color;
    clear.setAlphaF(0);
    // A negative (or not a number) share means no fade.
    const qreal fade = percent > 0 ? percent : 0;
    const qreal gap = 2 * fade > 1 ? 0 : 1 - 2 * fade;
    if (gap < kNoGap)
        return {{0, clear}, {0.5, color}, {1, clear}};
    // The fades have no length: a clear stop on top of the solid one would
    // replace it, so leave the ends out.
    if (fade == 0)
        return {{0, color}, {1, color}};
    return {{0, clear}, {fade, color}, {1 - fade, color}, {1, clear}};
}

QSize DrawSingleLine::sizeHint() const
{
    return m_position == 0 ? QSize(40, 1) : QSize(1, 40);
}

void DrawSingleLine::updateSizePolicy()
{
    if (m_position == 0)
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    else
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void DrawSingleLine::paintEvent(QPaintEvent *)
{
    const QColor color = m_backgroundColor.isValid() ? m_backgroundColor : CellPaint::grey(0.5);
    // The gradient spans the whole line even when only part of it is
    // repainted, so a partial repaint matches the rest.
    const QRectF line(rect());
    QLinearGradient gradient = m_position == 0 ? CellPaint::rightward(line) : CellPaint::upward(line);
    gradient.setStops(gradientStops(m_percent, color));
    QPainter painter(this);
    painter.fillRect(line, gradient);
}
