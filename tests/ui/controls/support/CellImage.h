#pragma once

#include "ui/controls/ButtonCell.h"

#include <QColor>
#include <QImage>
#include <QPainter>

// Draws `cell` over the whole of a transparent image of `size`.
inline QImage drawnCell(const ButtonCell &cell, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    cell.drawWithFrame(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    painter.end();
    return image;
}

// Whether two colours differ by at most `tolerance` in every component.
inline bool colorsClose(const QColor &a, const QColor &b, int tolerance = 3)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
        && std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

inline std::string describe(const QColor &color)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha())
        .toStdString();
}
