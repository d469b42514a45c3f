/*
 * Builds a vertical gradient line from a rectangle's bottom edge up to its top.
 */
#include "ui/controls/UpwardGradient.h"

QLinearGradient upwardGradient(const QRectF &frame, const QGradientStops &stops)
{
    QLinearGradient gradient(frame.left(), frame.bottom(), frame.left(), frame.top());
    gradient.setStops(stops);
    return gradient;
}
