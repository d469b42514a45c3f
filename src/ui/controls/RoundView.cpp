#include "ui/controls/RoundView.h"

#include <QPainter>

void RoundView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    strokeFrame(painter);
}

void RoundView::strokeFrame(QPainter &painter) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgbF(0.5f, 0.5f, 0.5f), 1));
    painter.setBrush(Qt::NoBrush);
    // Half a pixel in, so the whole line lies inside the view.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.restore();
}
