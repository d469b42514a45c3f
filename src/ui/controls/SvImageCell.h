#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Rows of a list that each show a widget of their own (a row view): the row's
// widget lies exactly over the row's rectangle in the list's viewport and the
// row is as tall as the widget wants. The delegate draws only the row's
// background (the selection shows through a widget that does not fill its own).
//
// The row widgets are the list's index widgets: the list moves, resizes and
// hides them with scrolling, resizing and rows coming and going, and it owns
// them as children of its viewport (a replaced or removed row's widget is
// deleted). The delegate keeps no widget of its own.
class SvImageCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    // Becomes the item delegate of `view`, whose row widgets it places.
    explicit SvImageCell(QAbstractItemView *view);

    // The widget shown in the row of `index`, or null.
    QWidget *manageView(const QModelIndex &index) const;
    // Shows `view` over the row of `index` (null: the row shows none).
    void setManageView(const QModelIndex &index, QWidget *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QPointer<QAbstractItemView> m_view;
};
