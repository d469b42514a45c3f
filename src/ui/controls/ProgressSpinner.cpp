/*
 * Draws either a ring of fading spokes turned by a timer or a pie filled to a value between 0 and
 * 1. Both modes share one paintEvent, and changes of mode or value just store the new state and
 * ask for a repaint. The timer runs only while the widget is both indeterminate and visible, which
 * updateAnimation checks again whenever either may have changed.
 */
#include "ui/controls/ProgressSpinner.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int kSpokeCount = 12;
// Twelve steps of 80 ms make one turn in 960 ms.
constexpr int kStepMilliseconds = 80;
constexpr int kSideLength = 32;
} // namespace

ProgressSpinner::ProgressSpinner(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_timer.setInterval(kStepMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0.
        m_headSpoke = (m_headSpoke + 1) % kSpokeCount;
        update();
    });
}

void ProgressSpinner::setIndeterminate(bool indeterminate)
{
    if (m_indeterminate == indeterminate)
        return;
    m_indeterminate = indeterminate;
    updateAnimation();
    update();
}

void ProgressSpinner::setValue(qreal value)
{
    // NaN is caught first because qBound's comparisons cannot bring it into range.
    const qreal clamped = std::isnan(value) ? 0.0 : qBound(0.0, value, 1.0);
    // qFuzzyCompare is relative and useless against zero, so both sides are moved up by one.
    if (qFuzzyCompare(1.0 + clamped, 1.0 + m_value))
        return;
    m_value = clamped;
    update();
}

QSize ProgressSpinner::sizeHint() const
{
    return QSize(kSideLength, kSideLength);
}

QSize ProgressSpinner::minimumSizeHint() const
{
    return sizeHint();
}

// The angles are in sixteenths of a degree, as drawPie takes them: the start is twelve o'clock and
// the negative span runs clockwise. A value of 0.25 gives 1440 and -1440, the top right quarter.
QPair<int, int> ProgressSpinner::pieAngles(qreal value)
{
    // Qt counts from three o'clock, anticlockwise.
    return {90 * 16, -qRound(qBound(0.0, value, 1.0) * 360 * 16)};
}

void ProgressSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The largest centred square, so the drawing stays round in a widget that is not.
    const qreal side = qMin(width(), height());
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    const QColor ink = palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText);

    if (!m_indeterminate) {
        const QRectF disc = square.adjusted(2, 2, -2, -2);
        painter.setPen(QPen(ink, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(disc);
        const auto [start, span] = pieAngles(m_value);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Highlight));
        painter.drawPie(disc.adjusted(2, 2, -2, -2), start, span);
        return;
    }

    // Spokes fade behind the head one, so the ring seems to turn clockwise.
    painter.translate(square.center());
    const qreal outer = side / 2 - 1;
    const qreal inner = outer * 0.45;
    QPen pen(ink, qMax(2.0, side / 12), Qt::SolidLine, Qt::RoundCap);
    for (int spoke = 0; spoke < kSpokeCount; ++spoke) {
        // The count is added because % keeps a negative sign. With the head at 2, spoke 11 is 3
        // behind and spoke 3 is 11 behind.
        const int behind = (m_headSpoke - spoke + kSpokeCount) % kSpokeCount;
        QColor color = ink;
        // Runs from 1.0 at the head to 0.2 at the spoke 11 behind, so none vanishes.
        color.setAlphaF(1.0 - 0.8 * behind / (kSpokeCount - 1));
        pen.setColor(color);
        painter.setPen(pen);
        painter.save();
        // Each spoke is the same upward line turned by 30 degrees times its number; the restore
        // keeps the turns from adding up.
        painter.rotate(spoke * 360.0 / kSpokeCount);
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer));
        painter.restore();
    }
}

void ProgressSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateAnimation();
}

void ProgressSpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    updateAnimation();
}

void ProgressSpinner::updateAnimation()
{
    // Visibility is already updated when the show and hide events arrive, so both handlers can
    // rely on isVisible here.
    if (m_indeterminate && isVisible())
        m_timer.start();
    else
        m_timer.stop();
}
