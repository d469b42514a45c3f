/*
 * Makes itself the view's delegate and leaves each row's content to an index widget held by the
 * view. The delegate paints just the item background and derives the row size from that widget.
 */
#include "ui/controls/SvImageCell.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

SvImageCell::SvImageCell(QAbstractItemView *view)
    : QStyledItemDelegate(view)
    , m_view(view)
{
    // The view does not take ownership of its delegate; being its child is what gets this one
    // deleted. The view must not be null here.
    view->setItemDelegate(this);
}

QWidget *SvImageCell::manageView(const QModelIndex &index) const
{
    return m_view ? m_view->indexWidget(index) : nullptr;
}

void SvImageCell::setManageView(const QModelIndex &index, QWidget *view)
{
    if (!m_view)
        return;
    // The view takes over the widget and deletes the one it replaces.
    m_view->setIndexWidget(index, view);
    // The row takes its height from the widget.
    emit sizeHintChanged(index);
}

void SvImageCell::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem background = option;
    initStyleOption(&background, index);
    background.showDecorationSelected = true;
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // Draws the panel primitive alone, so the item's text and icon do not show behind the widget.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &background, painter, widget);
}

QSize SvImageCell::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize plain = QStyledItemDelegate::sizeHint(option, index);
    if (const QWidget *row = manageView(index))
        return plain.expandedTo(row->sizeHint());
    return plain;
}

void SvImageCell::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // The whole row, not the text area an editor would get.
    editor->setGeometry(option.rect);
}
