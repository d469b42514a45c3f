/*
 * Draws button cells into images without a window and inspects the pixels, so tests can compare
 * what a cell painted.
 */
#include "CellImage.h"

#include "ui/controls/ButtonCell.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>

namespace CellImage {

QImage draw(const ButtonCell &cell, QSize size, const QColor &background)
{
    // Painted in the premultiplied format, which QPainter handles well, and converted at the end
    // to plain ARGB.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    cell.drawWithFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Painting must end before the image is converted.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

QIcon solidIcon(const QColor &color, int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return QIcon(pixmap);
}

int countPixels(const QImage &image, const QRect &area, const QColor &color)
{
    int count = 0;
    // Clipped because pixelColor is invalid outside the image. The bounds are inclusive, and an
    // empty overlap counts zero.
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixelColor(x, y) == color ? 1 : 0;
    return count;
}

} // namespace CellImage

namespace CellImage {

std::string describe(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha())
        .toStdString();
}

} // namespace CellImage
