/*
 * Has the style draw a cell without its words and hands those back for the caller to place.
 */
#include "ui/batch/TextBesideCell.h"

#include <QApplication>
#include <QStyle>

QString TextBesideCell::paintBackground(QPainter *painter, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const QString text = plain.text;
    // Cleared only in the copy, or the style would draw the text too.
    plain.text.clear();
    QStyle *style = plain.widget ? plain.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, plain.widget);
    return text;
}
