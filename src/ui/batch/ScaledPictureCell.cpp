/*
 * Shrinks or enlarges each picture to fit one fixed size just before the style draws the cell.
 */
#include "ui/batch/ScaledPictureCell.h"

#include <QImage>
#include <QPixmap>

ScaledPictureCell::ScaledPictureCell(const QSize &size, QObject *parent) : QStyledItemDelegate(parent), m_size(size) {}

void ScaledPictureCell::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    const QImage picture = index.data(Qt::DecorationRole).value<QImage>();
    // Set after the base call, which puts the picture's own size here.
    option->decorationSize = m_size;
    if (!picture.isNull()) {
        option->icon = QIcon(QPixmap::fromImage(picture.scaled(m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        option->features |= QStyleOptionViewItem::HasDecoration;
    }
}
