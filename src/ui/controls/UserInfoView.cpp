/*
 * Fills the widget with a vertical gradient and outlines it.
 */
#include "ui/controls/UserInfoView.h"

#include <QLinearGradient>
#include <QPainter>

void UserInfoView::paintEvent(QPaintEvent *)
{
    const QRectF bounds(rect());
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, QColor(201, 218, 243));
    gradient.setColorAt(1, QColor(158, 189, 235));
    QPainter painter(this);
    painter.fillRect(bounds, gradient);
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 1));
    // The half-pixel inset centres the one-wide pen on the outermost pixels, so no part of the
    // line is clipped.
    painter.drawRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
}
