/*
 * Runs the drags of a list's selected rows, from the press to the removal. eventFilter() watches
 * the viewport and calls startDrag(), which blocks until the drag ends. A drop on the list reaches
 * takeOwnDrop() in the meantime, which only records the target; finishDrag() then moves the rows
 * or stores them in m_dragResult, calls the controller and posts the notification.
 * removeDroppedRows() deletes the stored rows when asked. Slots and events handled during the drag
 * can destroy this object, hence the QPointer checks after them.
 */
#include "ui/controls/DragDeleteDelegate.h"

#include "platform/NotificationCenter.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DisappearingItemEffect.h"
#include "ui/controls/DragDeleteController.h"
#include "ui/controls/ListRowMove.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDrag>
#include <QDropEvent>
#include <QIODevice>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

const QString DragDeleteWindowNotification = QStringLiteral("DragDeleteWindowNotification");

namespace {
// The nearest widget around the list that controls it: usually its window,
// or a panel that sits inside a larger window.
DragDeleteController *controllerOf(QWidget *list)
{
    // Starts at the parent, so the list itself is not considered. The cast is dynamic because
    // DragDeleteController is no QObject; without a match finishDrag() just posts the
    // notification.
    for (QWidget *widget = list->parentWidget(); widget; widget = widget->parentWidget()) {
        if (auto *controller = dynamic_cast<DragDeleteController *>(widget))
            return controller;
    }
    return nullptr;
}
} // namespace

DragDeleteDelegate::DragDeleteDelegate(const QString &dataType, QAbstractItemView *sender)
    : QObject(sender)
    , m_dataType(dataType)
    , m_sender(sender)
{
    sender->setDragEnabled(true);
    // An item view receives its mouse and drag events on the viewport, not on the view itself.
    sender->viewport()->installEventFilter(this);
}

QAbstractItemView *DragDeleteDelegate::layoutSender() const
{
    return m_sender;
}

QMimeData *DragDeleteDelegate::mimeDataForRows(const QList<int> &rows) const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The version is fixed here and in rowsFromData(), so both use the same encoding.
    out.setVersion(QDataStream::Qt_6_0);
    out << rows;
    auto *data = new QMimeData;
    data->setData(m_dataType, bytes);
    return data;
}

QList<int> DragDeleteDelegate::rowsFromData(const QByteArray &data)
{
    QDataStream in(data);
    in.setVersion(QDataStream::Qt_6_0);
    QList<int> rows;
    in >> rows;
    // Truncated or empty data leaves an error status and counts as no rows.
    return in.status() == QDataStream::Ok ? rows : QList<int>();
}

QList<int> DragDeleteDelegate::selectedRows() const
{
    QList<int> rows;
    if (!m_sender || !m_sender->selectionModel())
        return rows;
    for (const QModelIndex &index : m_sender->selectionModel()->selectedIndexes()) {
        // Keeps top-level rows only, each once: a row selected across several columns has an index
        // for each. selectedIndexes() has no fixed order, hence the sort below.
        if (!index.parent().isValid() && !rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void DragDeleteDelegate::refresh()
{
    m_exceptScreenRect = m_sender ? QRect(m_sender->mapToGlobal(QPoint(0, 0)), m_sender->size()) : QRect();
}

bool DragDeleteDelegate::eventFilter(QObject *watched, QEvent *event)
{
    // Only mouse and drag events are ours: the view also sends events here
    // while it is being destroyed, when it is no longer a list view.
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        break;
    default:
        return false;
    }
    if (!m_sender || watched != m_sender->viewport())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            m_pressPosition = mouse->position().toPoint();
            m_pressIndex = m_sender->indexAt(m_pressPosition);
        }
        // The view still has to handle the press, since that is what selects the row; the move
        // below tests that selection.
        return false;
    }
    case QEvent::MouseMove: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        const bool farEnough =
            (mouse->position().toPoint() - m_pressPosition).manhattanLength() >= QApplication::startDragDistance();
        if (!(mouse->buttons() & Qt::LeftButton) || !m_pressIndex.isValid() || !farEnough || m_dragging
            || !m_sender->dragEnabled() || !m_sender->selectionModel()
            || !m_sender->selectionModel()->isSelected(m_pressIndex))
            return false;
        // Cleared before the drag so that one press starts at most one.
        m_pressIndex = QPersistentModelIndex();
        QPointer<DragDeleteDelegate> self(this);
        startDrag();
        if (self)
            settleView();
        // Swallows the move, or the view would go on to handle it as well.
        return true;
    }
    case QEvent::MouseButtonRelease:
        m_pressIndex = QPersistentModelIndex();
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return m_dragging && takeOwnDrop(static_cast<QDropEvent *>(event));
    default:
        return false;
    }
}

void DragDeleteDelegate::settleView()
{
    // The drag swallowed the release the view waits for since the press.
    // Let go far from any row, with Shift held, it leaves the view at rest
    // without a click and without touching the selection.
    if (!m_sender)
        return;
    QWidget *viewport = m_sender->viewport();
    const QPointF nowhere(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, nowhere, viewport->mapToGlobal(nowhere), Qt::LeftButton,
                        Qt::NoButton, Qt::ShiftModifier);
    // Passes through eventFilter() too, which only clears m_pressIndex and lets the view have it.
    QCoreApplication::sendEvent(viewport, &release);
}

void DragDeleteDelegate::startDrag()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty() || m_dragging || !m_sender || !m_sender->model())
        return;
    refresh();
    QAbstractItemModel *model = m_sender->model();
    m_draggedItems.clear();
    // Keyed by the row number at the start, which is also what the drag data carries; finishDrag()
    // looks the items up by it.
    for (int row : rows)
        m_draggedItems.insert(row, model->index(row, 0));

    QPointer<QDrag> drag = new QDrag(m_sender);
    drag->setMimeData(mimeDataForRows(rows));
    decorate(*drag, rows);

    // The list takes drops only while its own rows are dragged: at other
    // times a drop over it goes to the widgets around it, as it did before.
    QWidget *viewport = m_sender->viewport();
    const bool acceptedDrops = viewport->acceptDrops();
    viewport->setAcceptDrops(true);
    m_dragging = true;
    m_dropBefore.reset();

    QPointer<DragDeleteDelegate> self(this);
    emit dragStarted();
    // Blocks until the drag is over, while takeOwnDrop() may set m_dropBefore. If this object is
    // gone afterwards, no member may be touched.
    const DragDeleteEnd end = m_runner ? m_runner(*drag) : runDrag(*drag);
    if (!self)
        return;
    m_dragging = false;
    emit dragEnded();
    if (!self)
        return;
    if (m_sender)
        m_sender->viewport()->setAcceptDrops(acceptedDrops);
    // The rows are read back from the drag's own data; when the drag object is already gone, the
    // list taken before it serves.
    const QList<int> dragged = drag ? rowsFromData(drag->mimeData()->data(m_dataType)) : rows;
    if (drag)
        drag->deleteLater();
    finishDrag(dragged, end);
}

void DragDeleteDelegate::decorate(QDrag &drag, const QList<int> &rows) const
{
    QRect area;
    for (const QModelIndex &index : m_sender->selectionModel()->selectedIndexes()) {
        if (rows.contains(index.row()))
            area |= m_sender->visualRect(index);
    }
    // Selected rows scrolled out of sight are cut off the picture.
    area &= m_sender->viewport()->rect();
    if (!area.isEmpty()) {
        drag.setPixmap(m_sender->viewport()->grab(area));
        // Keeps the picture under the pointer as it was at the press: a press at (50, 30) with the
        // area starting at (0, 20) gives (50, 10).
        drag.setHotSpot(m_pressPosition - area.topLeft());
    }
    showDeleteCursor(drag);
}

void DragDeleteDelegate::showDeleteCursor(QDrag &drag)
{
    const QIcon gone = AppIcon::named(QStringLiteral("edit-delete"));
    // Qt shows the IgnoreAction cursor while nothing under the pointer accepts the drag.
    if (!gone.isNull())
        drag.setDragCursor(gone.pixmap(32), Qt::IgnoreAction);
}

DragDeleteEnd DragDeleteDelegate::runDrag(QDrag &drag)
{
    DragDeleteEnd end;
    end.action = drag.exec(Qt::MoveAction, Qt::MoveAction);
    end.releasePoint = QCursor::pos();
    // Escape ends the drag while the button is still held.
    end.cancelled = QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
    return end;
}

bool DragDeleteDelegate::takeOwnDrop(QDropEvent *event)
{
    if (!event->mimeData() || !event->mimeData()->hasFormat(m_dataType) || !m_sender->model())
        return false;
    // Done for enter and move events as well, because Qt delivers no drop to a widget that refused
    // those.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    if (event->type() == QEvent::Drop) {
        const QPoint position = event->position().toPoint();
        const int row = dropRowAt(position);
        // An invalid index stands for a drop after the last row. The move itself waits for
        // finishDrag(), when the drag is over.
        m_dropBefore = row < m_sender->model()->rowCount() ? QPersistentModelIndex(m_sender->model()->index(row, 0))
                                                           : QPersistentModelIndex();
        m_dropInside = m_sender->viewport()->mapToGlobal(position);
    }
    return true;
}

int DragDeleteDelegate::dropRowAt(const QPoint &position) const
{
    const QModelIndex index = m_sender->indexAt(position);
    if (!index.isValid())
        return m_sender->model()->rowCount();
    const QRect cell = m_sender->visualRect(index);
    const auto *list = qobject_cast<const QListView *>(m_sender.data());
    const bool acrossRows = list && list->flow() == QListView::LeftToRight;
    // The half of the cell decides: for row 3 at y 60 to 79 the centre is 69, so y 65 lands before
    // row 3 and y 75 before row 4. Rows that flow left to right are split by x instead.
    const bool afterMiddle = acrossRows ? position.x() > cell.center().x() : position.y() > cell.center().y();
    return index.row() + (afterMiddle ? 1 : 0);
}

void DragDeleteDelegate::finishDrag(const QList<int> &draggedRows, DragDeleteEnd end)
{
    // Row numbers as they are now: the list may have changed during the drag.
    QList<int> rows;
    for (int row : draggedRows) {
        const QPersistentModelIndex item = m_draggedItems.value(row);
        // Rows removed from the model during the drag have invalid indexes by now and drop out.
        if (item.isValid() && !rows.contains(item.row()))
            rows.append(item.row());
    }
    m_draggedItems.clear();

    m_dragResult.clear();
    QAbstractItemModel *model = m_sender->model();
    // A set m_dropBefore means the rows were dropped on the list. An invalid index inside it, also
    // when the target row has vanished since, moves them to the end.
    if (m_dropBefore) {
        end.releasePoint = m_dropInside;
        if (model)
            moveRowsBefore(*model, rows, m_dropBefore->isValid() ? m_dropBefore->row() : model->rowCount());
        m_dropBefore.reset();
    } else if (dragDeleteRemovesRows(m_exceptScreenRect, end)) {
        m_dragResult = rows;
    }
    m_dropPoint = end.releasePoint;

    // Called after a move or a cancelled drag too, then with an empty dragResult(). The result and
    // the drop point have to be set by now, since removeDroppedRows() uses both.
    if (DragDeleteController *controller = controllerOf(m_sender))
        controller->deleteWindowDragEnd(*this);
    NotificationCenter::defaultCenter().post(DragDeleteWindowNotification, this);
}

int DragDeleteDelegate::removeDroppedRows()
{
    QList<int> rows = m_dragResult;
    // Emptied first, so a second call removes nothing.
    m_dragResult.clear();
    if (!m_sender || !m_sender->model())
        return 0;
    QAbstractItemModel *model = m_sender->model();
    // From the last row up, so the numbers still to go stay valid.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    int removed = 0;
    for (int row : rows) {
        // The list may have shrunk since the drag, so the number is tested against the current
        // count; a row the model refuses to remove is not counted.
        if (row < model->rowCount() && model->removeRow(row))
            ++removed;
    }
    if (removed > 0)
        DisappearingItemEffect::showAt(m_dropPoint);
    return removed;
}
