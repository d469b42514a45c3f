#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>

class QPainter;

// Small pictures drawn in code: circles, an error cross, a check mark, a book
// outline and the success and failure status icons. The drawing functions use
// the caller's painter with their own pen and brush and leave its state as it
// was. Angles are in degrees, counter-clockwise from three o'clock as seen on
// screen; the shapes' geometry is also available on its own.
class DrawObject
{
public:
    // An arc stroked `lineWide` wide whose outer edge stays about inside
    // `radius`: the stroke runs on the circle of radius - lineWide.
    static void strokeDrawCircleWithCenter(QPainter &painter, const QPointF &center, qreal radius,
                                           qreal startAngle, qreal endAngle, qreal lineWide,
                                           const QColor &strokeColor);
    // The arc of the full radius, closed by its chord, filled: a disc for 0 to 360.
    static void fillDrawCircleWithCenter(QPainter &painter, const QPointF &center, qreal radius,
                                         qreal startAngle, qreal endAngle, const QColor &fillColor);
    // An X across the rectangle, a tenth of its width thick.
    static void drawErrorSignInRect(QPainter &painter, const QRectF &rect, const QColor &color);
    // A check mark in the rectangle, a tenth of its width thick.
    static void drawConfirmSignInRect(QPainter &painter, const QRectF &rect, const QColor &color);
    // The outline of a closed book drawn on a 16 x 16 grid stretched over the rectangle.
    static void strokeDrawBookInRect(QPainter &painter, const QRectF &rect, const QColor &color, qreal lineWide);

    // 16 x 16 status icons: a green disc with a white check mark, and a white
    // disc with a red exclamation mark.
    static QImage drawSuccessIcon();
    static QImage drawFailedIcon();

    // The geometry behind the drawings.
    static QPainterPath arcPath(const QPointF &center, qreal radius, qreal startAngle, qreal endAngle);
    static QPainterPath errorSignPath(const QRectF &rect);
    static QPolygonF confirmSignPoints(const QRectF &rect);
    static QPainterPath bookOutlinePath(const QRectF &rect);
};
