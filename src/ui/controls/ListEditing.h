#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class DragDeleteDelegate;
class QAbstractButton;
class QDialog;
class QHBoxLayout;
class QLayout;
class QAbstractItemView;
class QToolButton;
class QWidget;

// The one way every list editor edits its rows: the model (which must
// implement removeRows and moveRows) holds them, and this class selects,
// removes, clears and moves them; Up and Down move the selected rows by one
// place and keep them selected, as a drag inside the list does; rows dragged
// out of the window go through the window's drag-to-delete controller.
class ListEditing : public QObject
{
    Q_OBJECT
public:
    // Works on `view` and its model (a table loses its row numbers and line
    // wrapping); rows are dragged as `dragType`.
    ListEditing(QAbstractItemView *view, const QString &dragType);

    // The button row every list editor has; Remove, Clear All, Up and Down
    // act on the list as soon as they are made.
    struct Buttons
    {
        QToolButton *add, *remove, *clearAll, *up, *down, *edit;
    };
    // Makes them, their tips looked up as `stringPrefix` + the English word.
    Buttons makeButtons(const QString &stringPrefix, QWidget *parent);

    // The list buttons in a row, then `trailing` after a stretch.
    static QHBoxLayout *buttonRow(const Buttons &buttons, const QList<QWidget *> &trailing);
    // A list editor's window from top to bottom: the list, the button row, the
    // fields and OK / Cancel; OK calls `onOK`, which closes the window itself.
    static void layOutWindow(QDialog &window, QWidget *list, QLayout *buttonRow, QLayout *fields,
                             const std::function<void()> &onOK);

    // A list editor's image-only button (Add, Remove, Up, ...), named `name`,
    // with `tip` as its tool tip and accessible name.
    static QToolButton *listButton(const QString &image, const QString &tip, const QString &name, QWidget *parent);

    QAbstractItemView *view() const { return m_view; }
    DragDeleteDelegate *dragDelete() const { return m_dragDelete; }

    // The selected rows, ascending; the one row of a single selection.
    QList<int> selectedRows() const;
    // The selected rows of `view`, ascending.
    static QList<int> selectedRowsOf(const QAbstractItemView &view);
    int selectedRow() const;
    void selectRows(const QList<int> &rows);
    // Selects `rows` of `view` (whole rows), the first one current.
    static void selectRowsOf(QAbstractItemView &view, const QList<int> &rows);
    // Selects the last row alone (after an Add).
    void selectLast();

    void removeSelected();
    void clearAll();
    void moveUp();
    void moveDown();

    // Remove needs a selection; Up a selection below the first row, Down one
    // above the last; Clear All rows. Any of the buttons may be null.
    void updateButtons(QAbstractButton *remove, QAbstractButton *up, QAbstractButton *down,
                       QAbstractButton *clearAll = nullptr) const;
    void updateButtons(const Buttons &buttons) const;

signals:
    // Rows came, went or moved.
    void listChanged();

private:
    QAbstractItemView *m_view; // the parent
    DragDeleteDelegate *m_dragDelete;
};
