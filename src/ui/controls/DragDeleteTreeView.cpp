#include "ui/controls/DragDeleteTreeView.h"

#include "ui/controls/DragDeleteDetect.h"

#include <QDrag>
#include <QMimeData>
#include <QPersistentModelIndex>
#include <QPointer>

DragDeleteTreeView::DragDeleteTreeView(QWidget *parent)
    : QTreeView(parent)
{
}

void DragDeleteTreeView::startDrag(Qt::DropActions)
{
    QModelIndexList dragged;
    for (const QModelIndex &index : selectedIndexes()) {
        if (model()->flags(index).testFlag(Qt::ItemIsDragEnabled))
            dragged.append(index);
    }
    if (dragged.isEmpty())
        return;
    QMimeData *data = model()->mimeData(dragged);
    if (!data)
        return;
    const QPersistentModelIndex item = dragged.last();
    // The tree's own area: let go there, the item moves.
    const QRect area(viewport()->mapToGlobal(QPoint(0, 0)), viewport()->size());
    QPointer<QDrag> drag = new QDrag(this);
    drag->setMimeData(data);
    const QRect shown = visualRect(item) & viewport()->rect();
    if (!shown.isEmpty()) {
        drag->setPixmap(viewport()->grab(shown));
        drag->setHotSpot(viewport()->mapFromGlobal(QCursor::pos()) - shown.topLeft());
    }
    DragDeleteDelegate::showDeleteCursor(*drag);
    // The model moves a dropped item itself and answers no action, so the
    // view never removes the source of a move.
    const QPointer<DragDeleteTreeView> self(this);
    const DragDeleteEnd end = m_runner ? m_runner(*drag) : DragDeleteDelegate::runDrag(*drag);
    if (drag)
        drag->deleteLater();
    if (!self)
        return;
    if (item.isValid() && dragDeleteRemovesRows(area, end))
        emit itemDraggedOut(item, end.releasePoint);
}
