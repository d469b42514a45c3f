#pragma once

#include "ui/controls/DragDeleteDelegate.h"

#include <QModelIndex>
#include <QPoint>
#include <QTreeView>

// A tree whose items are dragged out of it to delete them, as the rows of
// the list editors are (DragDeleteDelegate): the model still moves an item
// let go inside the tree; one let go outside it, where no drop target takes
// it, is handed on by itemDraggedOut() for its owner to remove.
class DragDeleteTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit DragDeleteTreeView(QWidget *parent = nullptr);

    // Test hook: `runner` runs the drags instead of QDrag::exec; an empty
    // runner restores it.
    void setDragRunner(DragDeleteDelegate::DragRunner runner) { m_runner = std::move(runner); }

signals:
    // `item` (the last of the dragged ones, the one the model moves) was let
    // go outside the tree at `screenPoint`.
    void itemDraggedOut(const QModelIndex &item, const QPoint &screenPoint);

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    DragDeleteDelegate::DragRunner m_runner;
};
