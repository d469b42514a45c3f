#include "ui/batch/SwitchCell.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

SwitchCell::SwitchCell(const QList<QImage> &images, int role, QObject *parent)
    : QStyledItemDelegate(parent), m_images(images), m_role(role)
{
}

QRect SwitchCell::imageRect(const QRect &frame, int imageIndex) const
{
    if (imageIndex < 0 || imageIndex >= m_images.size())
        return {};
    QRect rect = frame;
    const int width = m_images.at(imageIndex).width();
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
    // The background and selection only: the text is drawn below, beside the picture.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    plain.text.clear();
    QStyle *style = plain.widget ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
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
