#pragma once

#include "ui/controls/DragDeleteDetect.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QDrag;
class QDropEvent;
class QMimeData;

// Posted (object: the DragDeleteDelegate) at the end of every drag of the
// delegate's rows, after its controller was called.
extern const QString DragDeleteWindowNotification;

// Drag-to-delete for one list. Installed on a list view, it runs the drags of
// the list's selected rows: the rows travel as a QDataStream of row numbers
// under the controller's own `dataType`. Let go on the list, they move there
// (through the model's moveRows); let go outside the list where no drop
// target takes them, they are handed to the list's controller (the nearest
// widget around the list that is a DragDeleteController, usually its window)
// to be removed, and the puff of smoke shows where they vanished. Outside
// the list the drag shows the delete cursor.
//
// The delegate keeps the view's drag start on (so pressing one of several
// selected rows keeps them all selected) and takes over the drag itself;
// while the view's drags are switched off (setDragEnabled), nothing drags.
// Rows are tracked by persistent indexes while the drag runs, so a list that
// changes meanwhile still loses exactly the rows that were dragged.
class DragDeleteDelegate : public QObject
{
    Q_OBJECT
public:
    // What runs a drag: QDrag::exec in the program; tests give their own.
    using DragRunner = std::function<DragDeleteEnd(QDrag &drag)>;

    // Becomes a child of `sender`, the list whose rows it drags.
    DragDeleteDelegate(const QString &dataType, QAbstractItemView *sender);

    QString dataType() const { return m_dataType; }
    QAbstractItemView *layoutSender() const;
    // The list's area on screen when the last drag started.
    QRect exceptScreenRect() const { return m_exceptScreenRect; }
    // Where the last drag was let go, in screen coordinates.
    QPoint dropPoint() const { return m_dropPoint; }
    // The rows (current row numbers) the last drag took out of the list;
    // empty when it did not, and once removeDroppedRows() took them.
    QList<int> dragResult() const { return m_dragResult; }

    // The drag data for `rows` under dataType().
    QMimeData *mimeDataForRows(const QList<int> &rows) const;
    static QList<int> rowsFromData(const QByteArray &data);

    // Drags the selected rows (a press on a selected row and a move start it).
    void startDrag();
    // Removes the dragResult() rows from the list's model and, when any
    // went, shows the puff of smoke at dropPoint(). Returns how many went.
    int removeDroppedRows();

    // Test hook: `runner` runs the drags instead of QDrag::exec; an empty
    // runner restores it.
    void setDragRunner(DragRunner runner) { m_runner = std::move(runner); }

    // Runs `drag` as the program does (QDrag::exec) and tells how it ended.
    static DragDeleteEnd runDrag(QDrag &drag);
    // Outside every drop target the drag shows the delete cursor.
    static void showDeleteCursor(QDrag &drag);

signals:
    // A drag of the list's rows begins, and has ended (before the rows move
    // or go). A drop target laid over the list stands aside in between.
    void dragStarted();
    void dragEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<int> selectedRows() const;
    void refresh();
    void decorate(QDrag &drag, const QList<int> &rows) const;
    // Takes the drag and drop events of our own drag over the list.
    bool takeOwnDrop(QDropEvent *event);
    // The row before which a drop at `position` (viewport) lands.
    int dropRowAt(const QPoint &position) const;
    void finishDrag(const QList<int> &draggedRows, DragDeleteEnd end);
    // The view's own press handling expects a release the drag swallowed.
    void settleView();

    const QString m_dataType;
    QPointer<QAbstractItemView> m_sender;
    QRect m_exceptScreenRect;
    QPoint m_dropPoint;
    QList<int> m_dragResult;
    DragRunner m_runner;

    QPoint m_pressPosition;
    QPersistentModelIndex m_pressIndex;
    bool m_dragging = false;
    QHash<int, QPersistentModelIndex> m_draggedItems;
    // Set by a drop on the list: the row it lands before, and where.
    std::optional<QPersistentModelIndex> m_dropBefore;
    QPoint m_dropInside;
};
