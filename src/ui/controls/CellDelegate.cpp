/*
 * Paints list rows by loading one shared cell with a row's state and drawing it at once. paint()
 * fills a copy of the option from the model, draws the style's row panel, then the cell over it,
 * and last the focus frame. What one row sets on the cell is still there for the next, so
 * prepareCell() sets both the on and the off side of each state.
 */
#include "ui/controls/CellDelegate.h"

#include "ui/controls/ProgressIndicatorCell.h"

#include <QApplication>
#include <QPainter>

CellDelegate::CellDelegate(std::unique_ptr<ButtonCell> cell, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_cell(std::move(cell))
{
}

CellDelegate::~CellDelegate() = default;

void CellDelegate::prepareCell(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    m_cell->setTitle(option.text);
    m_cell->setImage(option.icon);
    m_cell->setFont(option.font);
    m_cell->setEnabled((option.state & QStyle::State_Enabled) && (index.flags() & Qt::ItemIsEnabled));
    m_cell->setHighlighted(false);
    m_cell->setIsSelected(option.state & QStyle::State_Selected);
    if (option.state & QStyle::State_MouseOver)
        m_cell->mouseEntered();
    else
        m_cell->mouseExited();
    // A row without data under the role converts to 0.0, so the previous row's value does not
    // carry over.
    if (m_valueRole >= 0) {
        if (auto *progress = dynamic_cast<ProgressIndicatorCell *>(m_cell.get()))
            progress->setDoubleValue(index.data(m_valueRole).toDouble());
    }
}

void CellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem row = option;
    initStyleOption(&row, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();

    painter->save();
    // The list's own row background first: a cell without a look of its own
    // for the chosen row still shows which one it is.
    row.showDecorationSelected = true;
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &row, painter, widget);

    painter->setRenderHint(QPainter::Antialiasing);
    // Takes `row`, not `option`: the text and icon are there only after initStyleOption().
    prepareCell(row, index);
    m_cell->drawWithFrame(*painter, QRectF(row.rect));

    if (row.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        // Copies just the QStyleOption base, as the two option types share no more than that.
        focus.QStyleOption::operator=(row);
        focus.rect = row.rect.adjusted(2, 2, -2, -2);
        focus.backgroundColor = row.palette.color((row.state & QStyle::State_Selected) ? QPalette::Highlight : QPalette::Base);
        style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
    painter->restore();
}
