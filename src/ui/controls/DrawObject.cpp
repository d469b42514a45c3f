/*
 * Builds shapes as painter paths from a centre or a rectangle, then strokes or fills them through
 * two helpers that save and restore the painter around their own pen, brush and antialiasing. The
 * status icons start from a transparent 16 x 16 image and layer a translucent ring, a disc and a
 * mark on it, so the order of their calls decides what covers what. Nothing is kept between calls.
 */
#include "ui/controls/DrawObject.h"

#include <QPainter>

#include <cmath>
#include <initializer_list>

namespace {
constexpr int kToolIconSide = 16;

QPen linePen(const QColor &color, qreal width)
{
    // Flat caps end a stroke exactly at its last point, and mitre joins keep corners sharp.
    return QPen(color, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

void strokePath(QPainter &painter, const QPainterPath &path, const QPen &pen)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

void fillPath(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, color);
    painter.restore();
}

// The book is drawn on a grid whose rows count upwards from the bottom of
// the rectangle, as the picture was designed.
struct GridPoint
{
    int column;
    int row;
};

void addPolyline(QPainterPath &path, const QRectF &rect, std::initializer_list<GridPoint> points)
{
    const qreal cellWidth = rect.width() / 16;
    const qreal cellHeight = rect.height() / 16;
    bool first = true;
    for (const GridPoint &point : points) {
        // Rows are subtracted from the bottom because y grows downwards: in a 32 x 32 rectangle at
        // the origin, column 14, row 13 lands at (28, 6).
        const QPointF at(rect.x() + point.column * cellWidth, rect.bottom() - point.row * cellHeight);
        // Moving to the first point starts a subpath of its own, so successive calls on one path
        // are not joined by stray lines.
        if (first)
            path.moveTo(at);
        else
            path.lineTo(at);
        first = false;
    }
}

QImage blankIcon()
{
    QImage image(kToolIconSide, kToolIconSide, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    return image;
}

const QPointF kIconCenter(kToolIconSide / 2.0, kToolIconSide / 2.0);
} // namespace

QPainterPath DrawObject::arcPath(const QPointF &center, qreal radius, qreal startAngle, qreal endAngle)
{
    // Counter-clockwise from start to end: an end before the start goes on
    // round; a whole turn or more is a full circle.
    qreal sweep = endAngle - startAngle;
    // From 350 to 10 the sweep is -340 and becomes 20; from 0 to 360 it stays 360. Equal angles
    // give a sweep of 0, not a circle.
    if (std::abs(sweep) >= 360)
        sweep = 360;
    else if (sweep < 0)
        sweep += 360;
    const QRectF box(center.x() - radius, center.y() - radius, 2 * radius, 2 * radius);
    QPainterPath path;
    // Without this move, arcTo would first draw a line from the path's current position to the
    // start of the arc.
    path.arcMoveTo(box, startAngle);
    path.arcTo(box, startAngle, sweep);
    return path;
}

QPainterPath DrawObject::errorSignPath(const QRectF &rect)
{
    QPainterPath path;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.bottomRight());
    path.moveTo(rect.bottomLeft());
    path.lineTo(rect.topRight());
    return path;
}

// In a 100 x 100 rectangle at the origin the points are (0, 55), (45, 100) and (100, 10).
QPolygonF DrawObject::confirmSignPoints(const QRectF &rect)
{
    // Left arm from a bit below the middle of the left edge down to the
    // bottom, then up to near the top right corner.
    return QPolygonF({QPointF(rect.x(), rect.bottom() - rect.height() * 0.45),
                      QPointF(rect.x() + rect.width() * 0.45, rect.bottom()),
                      QPointF(rect.right(), rect.bottom() - rect.height() * 0.9)});
}

QPainterPath DrawObject::bookOutlinePath(const QRectF &rect)
{
    QPainterPath path;
    addPolyline(path, rect, {{1, 1}, {14, 1}, {14, 13}, {13, 14}, {1, 14}, {1, 1}}); // cover
    addPolyline(path, rect, {{3, 1}, {3, 14}});                                       // spine
    addPolyline(path, rect, {{5, 8}, {11, 8}, {11, 9}, {5, 9}, {5, 8}});              // label
    addPolyline(path, rect, {{14, 9}, {9, 14}});                                      // fold
    // Two one-cell dashes low on the cover, with a one-cell gap between them.
    addPolyline(path, rect, {{9, 4}, {10, 4}});
    addPolyline(path, rect, {{11, 4}, {12, 4}});
    return path;
}

void DrawObject::strokeDrawCircleWithCenter(QPainter &painter, const QPointF &center, qreal radius,
                                            qreal startAngle, qreal endAngle, qreal lineWide,
                                            const QColor &strokeColor)
{
    // With radius 8 and width 1 the stroke runs on radius 7 and covers 6.5 to 7.5.
    strokePath(painter, arcPath(center, radius - lineWide, startAngle, endAngle), linePen(strokeColor, lineWide));
}

void DrawObject::fillDrawCircleWithCenter(QPainter &painter, const QPointF &center, qreal radius,
                                          qreal startAngle, qreal endAngle, const QColor &fillColor)
{
    QPainterPath path = arcPath(center, radius, startAngle, endAngle);
    path.closeSubpath();
    fillPath(painter, path, fillColor);
}

void DrawObject::drawErrorSignInRect(QPainter &painter, const QRectF &rect, const QColor &color)
{
    strokePath(painter, errorSignPath(rect), linePen(color, rect.width() * 0.1));
}

void DrawObject::drawConfirmSignInRect(QPainter &painter, const QRectF &rect, const QColor &color)
{
    QPainterPath path;
    // addPolygon leaves the outline open, so the ends of the two arms are not joined by a third
    // side.
    path.addPolygon(confirmSignPoints(rect));
    strokePath(painter, path, linePen(color, rect.width() * 0.1));
}

void DrawObject::strokeDrawBookInRect(QPainter &painter, const QRectF &rect, const QColor &color, qreal lineWide)
{
    strokePath(painter, bookOutlinePath(rect), linePen(color, lineWide));
}

QImage DrawObject::drawSuccessIcon()
{
    QImage image = blankIcon();
    QPainter painter(&image);
    QColor green(0, 255, 0);
    QColor halo = green;
    halo.setAlphaF(0.5f);
    // The ring goes first: the disc of radius 7 then covers its inner half, leaving a soft rim of
    // about half a pixel.
    strokeDrawCircleWithCenter(painter, kIconCenter, 8, 0, 360, 1, halo);
    fillDrawCircleWithCenter(painter, kIconCenter, 7, 0, 360, green);
    // The mark fits the square inscribed in most of the disc.
    const qreal half = 7 * 0.9 * 0.7071063;
    // Half is about 4.45, so the square runs from about 3.55 to 12.45 on both axes and the mark is
    // about 0.89 thick.
    drawConfirmSignInRect(painter, QRectF(kIconCenter.x() - half, kIconCenter.y() - half, 2 * half, 2 * half),
                          Qt::white);
    return image;
}

QImage DrawObject::drawFailedIcon()
{
    QImage image = blankIcon();
    QPainter painter(&image);
    QColor halo(Qt::black);
    halo.setAlphaF(0.5f);
    strokeDrawCircleWithCenter(painter, kIconCenter, 8, 0, 360, 1, halo);
    fillDrawCircleWithCenter(painter, kIconCenter, 7, 0, 360, Qt::white);
    const QColor red(255, 0, 0);
    QPainterPath bar;
    // At 1.6 wide the two lines overlap into one bar from x 6.2 to 8.8, whose left part reaches
    // one pixel lower; the dot below starts at y 12.
    bar.moveTo(7, 3);
    bar.lineTo(7, 11);
    bar.moveTo(8, 3);
    bar.lineTo(8, 10);
    strokePath(painter, bar, linePen(red, 1.6));
    painter.fillRect(QRectF(7, 12, 2, 2), red);
    return image;
}
