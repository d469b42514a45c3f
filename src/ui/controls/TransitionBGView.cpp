/*
 * Paints a vertical gradient at half opacity, so what lies behind shows through, and strokes the
 * frame afterwards so the fill does not cover it.
 */
#include "ui/controls/TransitionBGView.h"

#include <QLinearGradient>
#include <QPainter>

void TransitionBGView::paintEvent(QPaintEvent *)
{
    const QRectF bounds(rect());
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.5f));
    gradient.setColorAt(1, QColor::fromRgbF(0.8f, 0.8f, 0.8f, 0.5f));
    QPainter painter(this);
    painter.fillRect(bounds, gradient);
    strokeFrame(painter);
}
