/*
 * Connects a view, its model and a set of buttons into one way of editing rows. An action reads
 * the selection as ascending row numbers, then asks the model to remove or move them; the model's
 * own signals come back as listChanged, which gives the owner a place to refresh the buttons.
 * Moves go through moveRowsBefore, so the selection travels with the rows. The static helpers work
 * without an instance, on a view or window passed to them.
 */
#include "ui/controls/ListEditing.h"

#include "core/AppStrings.h"
#include "ui/controls/AppIcon.h"
#include "ui/controls/DragDeleteDelegate.h"
#include "ui/controls/ListRowMove.h"
#include "ui/controls/OKCancelButtonBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialog>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// The view needs its model before this runs: the signals are connected once, to the model it has
// now, and a model set later would not be heard. The view is the parent, so this object goes when
// the view does.
ListEditing::ListEditing(QAbstractItemView *view, const QString &dragType)
    : QObject(view)
    , m_view(view)
    , m_dragDelete(new DragDeleteDelegate(dragType, view))
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (auto *table = qobject_cast<QTableView *>(view)) {
        table->verticalHeader()->hide();
        table->setWordWrap(false);
    }
    QAbstractItemModel *model = view->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &ListEditing::listChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ListEditing::listChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &ListEditing::listChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &ListEditing::listChanged);
}

QToolButton *ListEditing::listButton(const QString &image, const QString &tip, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(AppIcon::named(image));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    return button;
}

ListEditing::Buttons ListEditing::makeButtons(const QString &stringPrefix, QWidget *parent)
{
    // The word as written, space included, ends the lookup key, so rewording a button here also
    // changes which string is looked up.
    const auto button = [&](const char *image, const char *word, const char *name) {
        const QString english = QString::fromLatin1(word);
        return listButton(QString::fromLatin1(image), loadAppString(stringPrefix + english, english),
                          QString::fromLatin1(name), parent);
    };
    // The order follows the fields of Buttons, which are filled by position: add, remove,
    // clearAll, up, down, edit.
    const Buttons buttons{button("flashMenuAdd", "Add", "btnAdd"), button("flashMenuRemove", "Remove", "btnRemove"),
        button("flashMenuClearAll", "Clear All", "btnClearAll"), button("flashMenuUp", "Up", "btnMoveUp"),
        button("flashMenuDown", "Down", "btnMoveDown"), button("flashMenuEdit", "Edit", "btnEdit")};
    // Add and Edit are left unconnected, since what they do depends on the kind of entry; the
    // owner connects them.
    connect(buttons.remove, &QToolButton::clicked, this, &ListEditing::removeSelected);
    connect(buttons.clearAll, &QToolButton::clicked, this, &ListEditing::clearAll);
    connect(buttons.up, &QToolButton::clicked, this, &ListEditing::moveUp);
    connect(buttons.down, &QToolButton::clicked, this, &ListEditing::moveDown);
    return buttons;
}

QHBoxLayout *ListEditing::buttonRow(const Buttons &buttons, const QList<QWidget *> &trailing)
{
    auto *row = new QHBoxLayout;
    for (QToolButton *button : {buttons.add, buttons.remove, buttons.clearAll, buttons.up, buttons.down, buttons.edit}) {
        // A null button is skipped, so an editor can leave out one it has no use for.
        if (button)
            row->addWidget(button);
    }
    row->addStretch();
    for (QWidget *widget : trailing)
        row->addWidget(widget);
    return row;
}

void ListEditing::layOutWindow(QDialog &window, QWidget *list, QLayout *buttonRow, QLayout *fields,
                               const std::function<void()> &onOK)
{
    auto *box = new OKCancelButtonBox(&window);
    auto *layout = new QVBoxLayout(&window);
    // Only the list has a stretch factor, so it takes the extra height when the window grows.
    layout->addWidget(list, 1);
    layout->addLayout(buttonRow);
    if (fields)
        layout->addLayout(fields);
    layout->addWidget(box);
    // Drops a direct connection from OK to the window's accept(), so that onOK can check the
    // fields and keep the window open.
    QObject::disconnect(box, &QDialogButtonBox::accepted, &window, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::accepted, &window, onOK);
}

QList<int> ListEditing::selectedRows() const
{
    return selectedRowsOf(*m_view);
}

QList<int> ListEditing::selectedRowsOf(const QAbstractItemView &view)
{
    QList<int> rows;
    if (!view.selectionModel())
        return rows;
    // selectedRows() reports a row only when all its columns are selected. Its order is not
    // promised, hence the sort: the callers take first() and last() as the lowest and highest row.
    for (const QModelIndex &index : view.selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

int ListEditing::selectedRow() const
{
    const QList<int> rows = selectedRows();
    // No selection and a selection of several rows both give -1.
    return rows.size() == 1 ? rows.first() : -1;
}

void ListEditing::selectRows(const QList<int> &rows)
{
    selectRowsOf(*m_view, rows);
}

void ListEditing::selectRowsOf(QAbstractItemView &view, const QList<int> &rows)
{
    QItemSelectionModel *selection = view.selectionModel();
    QAbstractItemModel *model = view.model();
    // The rows are gathered into one selection and applied in a single call, so the view sees one
    // change. Rows out of range are skipped, and an empty list clears the selection.
    QItemSelection chosen;
    for (int row : rows) {
        if (row >= 0 && row < model->rowCount())
            chosen.select(model->index(row, 0), model->index(row, model->columnCount() - 1));
    }
    selection->select(chosen, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The current row is the first as passed in, not the lowest. NoUpdate moves the current index
    // without touching the selection just made.
    if (!rows.isEmpty() && rows.first() >= 0 && rows.first() < model->rowCount())
        selection->setCurrentIndex(model->index(rows.first(), 0), QItemSelectionModel::NoUpdate);
}

void ListEditing::selectLast()
{
    const int count = m_view->model()->rowCount();
    selectRows(count > 0 ? QList<int>{count - 1} : QList<int>{});
}

void ListEditing::removeSelected()
{
    QList<int> rows = selectedRows();
    QAbstractItemModel *model = m_view->model();
    // Highest first, because a removal shifts the rows below it: with 1 and 3 selected, removing 1
    // first would turn 3 into 2 and the wrong row would go.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int row : rows)
        model->removeRow(row);
}

void ListEditing::clearAll()
{
    QAbstractItemModel *model = m_view->model();
    model->removeRows(0, model->rowCount());
}

void ListEditing::moveUp()
{
    const QList<int> rows = selectedRows();
    // With the top row selected nothing moves, even if other selected rows have space above them.
    if (rows.isEmpty() || rows.first() == 0)
        return;
    // Scattered rows close up into one block: with 2 and 4 selected the destination is 1, and rows
    // 0 to 5 become 0, 2, 4, 1, 3, 5.
    moveRowsBefore(*m_view->model(), rows, rows.first() - 1);
}

void ListEditing::moveDown()
{
    const QList<int> rows = selectedRows();
    const int count = m_view->model()->rowCount();
    // Past this check last() is at most count - 2, so the destination below is at most count,
    // which means the end of the list.
    if (rows.isEmpty() || rows.last() >= count - 1)
        return;
    // Before the row after the one that follows the block's end.
    moveRowsBefore(*m_view->model(), rows, rows.last() + 2);
}

void ListEditing::updateButtons(const Buttons &buttons) const
{
    updateButtons(buttons.remove, buttons.up, buttons.down, buttons.clearAll);
}

void ListEditing::updateButtons(QAbstractButton *remove, QAbstractButton *up, QAbstractButton *down,
                                QAbstractButton *clearAll) const
{
    // The tests for Up and Down match the early returns in moveUp() and moveDown(), so an enabled
    // button has something to do; change them together.
    const QList<int> rows = selectedRows();
    const int count = m_view->model()->rowCount();
    if (remove)
        remove->setEnabled(!rows.isEmpty());
    if (up)
        up->setEnabled(!rows.isEmpty() && rows.first() > 0);
    if (down)
        down->setEnabled(!rows.isEmpty() && rows.last() < count - 1);
    if (clearAll)
        clearAll->setEnabled(count > 0);
}
