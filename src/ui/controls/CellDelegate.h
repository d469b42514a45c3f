#pragma once

#include "ui/controls/ButtonCell.h"

#include <QStyledItemDelegate>

#include <memory>

// Draws every row of a list with one button cell, as a table column draws its
// rows with one data cell: before each row the cell takes the row's title
// (Qt::DisplayRole), image (Qt::DecorationRole), font, enabled state (the
// item's flags and the view), selection and whether the pointer is over it.
// With a value role, a ProgressIndicatorCell also takes its value from it.
// The current row gets the style's focus frame while the list has focus.
class CellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit CellDelegate(std::unique_ptr<ButtonCell> cell, QObject *parent = nullptr);
    ~CellDelegate() override;

    ButtonCell *cell() const { return m_cell.get(); }
    // The model role that holds a progress cell's value; -1 (the default):
    // the cell keeps the value it was given.
    int valueRole() const { return m_valueRole; }
    void setValueRole(int role) { m_valueRole = role; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    // Sets the shared cell up for the row in `option` (already filled from the model).
    void prepareCell(const QStyleOptionViewItem &option, const QModelIndex &index) const;

    std::unique_ptr<ButtonCell> m_cell;
    int m_valueRole = -1;
};
