#include "ui/batch/BatchStatusCell.h"

#include "ui/controls/ProgressIndicatorCell.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

BatchStatusCell::BatchStatusCell(int progressRole, QObject *parent)
    : QStyledItemDelegate(parent), m_progressRole(progressRole)
{
}

void BatchStatusCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The background and selection only: the text is drawn below, beside the picture.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    plain.text.clear();
    QStyle *style = plain.widget ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    const QRect textRect = option.rect.adjusted(option.rect.width() - 44, 0, -4, 0);
    const QRect barRect = option.rect.adjusted(4, option.rect.height() / 2 - 3, -52, -(option.rect.height() / 2 - 3));
    ProgressIndicatorCell bar;
    bar.setDoubleValue(index.data(m_progressRole).toDouble());
    painter->save();
    bar.drawWithFrame(*painter, QRectF(barRect));
    painter->restore();
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, text);
}
