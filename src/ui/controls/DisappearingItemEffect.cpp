/*
 * Shows a small top-level window that animates a puff of smoke and then destroys itself. showAt()
 * creates it and starts m_animation; each new value schedules a repaint, and paintEvent() reads
 * the progress back from the animation and draws what clouds() computes for it. The end of the
 * animation closes the window, which deletes it, so a pointer from showAt() must not be used after
 * that.
 */
#include "ui/controls/DisappearingItemEffect.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

DisappearingItemEffect *DisappearingItemEffect::showAt(const QPoint &screenPoint)
{
    auto *effect = new DisappearingItemEffect(screenPoint);
    effect->show();
    effect->m_animation.start();
    return effect;
}

DisappearingItemEffect::DisappearingItemEffect(const QPoint &screenPoint)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput
                           | Qt::WindowDoesNotAcceptFocus)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    // Half the side is taken off to centre the window: a point at x 100 gives a left edge at 68.
    setGeometry(screenPoint.x() - side / 2, screenPoint.y() - side / 2, side, side);

    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(durationMs);
    m_animation.setEasingCurve(QEasingCurve::OutQuad);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    connect(&m_animation, &QVariantAnimation::finished, this, &QWidget::close);
}

QList<DisappearingItemEffect::Cloud> DisappearingItemEffect::clouds(const QRectF &bounds, qreal progress)
{
    const qreal p = std::clamp(progress, 0.0, 1.0);
    const qreal size = std::min(bounds.width(), bounds.height());
    // At the end the outer clouds reach 0.24 + 0.22 = 0.46 of the size from
    // the centre: still inside the bounds.
    const qreal spread = size * (0.06 + 0.18 * p);
    // With a size of 64 the middle cloud's radius grows from 7.68 to 14.08.
    const qreal radius = size * (0.12 + 0.10 * p);
    const qreal opacity = 1.0 - p;

    QList<Cloud> result{{bounds.center(), radius, opacity}};
    constexpr int around = 5;
    for (int i = 0; i < around; ++i) {
        // The first outer cloud sits straight above the centre and the others follow in steps of
        // 72 degrees; the sine is negated below because y grows downward.
        const qreal angle = qDegreesToRadians(90.0 + i * 360.0 / around);
        result.append({bounds.center() + QPointF(std::cos(angle), -std::sin(angle)) * spread, radius * 0.85, opacity});
    }
    return result;
}

void DisappearingItemEffect::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal progress = m_animation.currentValue().toReal();
    for (const Cloud &cloud : clouds(QRectF(rect()), progress)) {
        QColor smoke(200, 200, 200);
        smoke.setAlphaF(0.85 * cloud.opacity);
        painter.setBrush(smoke);
        painter.drawEllipse(cloud.centre, cloud.radius, cloud.radius);
    }
}
