/*
 * Paints a list cell in layers: the styled background, the image picked by the row's number, then
 * the text centred over the whole cell.
 */
#include "ui/batch/SwitchCell.h"

#include <QPainter>

SwitchCell::SwitchCell(const QList<QImage> &images, int role, QObject *parent)
    : TextBesideCell(parent), m_images(images), m_role(role)
{
}

QRect SwitchCell::imageRect(const QRect &frame, int imageIndex) const
{
    // The empty rectangle makes paint() skip the image.
    if (imageIndex < 0 || imageIndex >= m_images.size())
        return {};
    QRect rect = frame;
    const int width = m_images.at(imageIndex).width();
    // An image 40 wide in a cell 100 wide starts 30 from its left edge.
    if (width < frame.width()) {
        rect.moveLeft(frame.left() + (frame.width() - width) / 2);
        rect.setWidth(width);
    }
    return rect;
}

QImage SwitchCell::resizeImage(const QImage &image, const QSize &size)
{
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void SwitchCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = paintBackground(painter, option, index);
    // Missing data reads as 0 and picks the first image.
    const int imageIndex = index.data(m_role).toInt();
    const QRect rect = imageRect(option.rect, imageIndex);
    if (!rect.isEmpty()) {
        painter->save();
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter->drawImage(rect, m_images.at(imageIndex));
        painter->restore();
    }
    painter->drawText(option.rect, Qt::AlignCenter, text);
}
