/*
 * Paints a list cell in two parts, the row's progress as a bar on the left and the text from
 * paintBackground() on the right.
 */
#include "ui/batch/BatchStatusCell.h"

#include "ui/controls/ProgressIndicatorCell.h"

#include <QPainter>

BatchStatusCell::BatchStatusCell(int progressRole, QObject *parent)
    : TextBesideCell(parent), m_progressRole(progressRole)
{
}

void BatchStatusCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QString text = paintBackground(painter, option, index);
    const QRect textRect = option.rect.adjusted(option.rect.width() - 44, 0, -4, 0);
    // A cell 200 wide and 24 high gets a bar from x 4 to 148, 6 high, then a gap of 8 before the
    // 40 wide text.
    const QRect barRect = option.rect.adjusted(4, option.rect.height() / 2 - 3, -52, -(option.rect.height() / 2 - 3));
    ProgressIndicatorCell bar;
    bar.setDoubleValue(index.data(m_progressRole).toDouble());
    painter->save();
    bar.drawWithFrame(*painter, QRectF(barRect));
    painter->restore();
    painter->drawText(textRect, Qt::AlignRight | Qt::AlignVCenter, text);
}
