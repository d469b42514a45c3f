#pragma once

#include <QStyledItemDelegate>

// The base of list cells that draw a picture of their own with the cell's
// text placed by them: the style draws the background and selection only.
class TextBesideCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Draws the cell's background; answers the text the cell holds.
    QString paintBackground(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
};
