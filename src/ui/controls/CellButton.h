#pragma once

#include "ui/controls/ButtonCell.h"

#include <QAbstractButton>

#include <memory>

// A button whose look is a ButtonCell: the button keeps the cell's title,
// image, enabled, pressed and hover state in step with its own and lets the
// cell paint it; a checkable button's checked state is the cell's selection.
// Keyboard focus shows as a focus frame over the cell.
class CellButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit CellButton(std::unique_ptr<ButtonCell> cell, QWidget *parent = nullptr);
    ~CellButton() override;

    ButtonCell *cell() const { return m_cell.get(); }
    template<typename Cell>
    Cell *cellAs() const { return dynamic_cast<Cell *>(m_cell.get()); }
    void setCell(std::unique_ptr<ButtonCell> cell);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Copies the button's own state onto the cell before it draws.
    void syncCell() const;

    std::unique_ptr<ButtonCell> m_cell;
};
