/*
 * Keeps a list of values and shows each one as a top-level table row, with every structural change
 * wrapped in the matching begin/end pair so that views and persistent indexes stay in step. Reads
 * hand out copies, and writes go through the setters or the row operations. Subclasses supply the
 * columns and may edit an entry in place.
 */
#pragma once

#include <QAbstractTableModel>
#include <QList>

// A table of the entries of a list editor, one row per `Item`: holds the
// list and does what every such list does (append, replace, remove, move),
// announcing each change so the view keeps its selection. Subclasses show
// the columns.
template<typename Item>
class ItemListModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    QList<Item> items() const { return m_items; }
    void setItems(const QList<Item> &items)
    {
        beginResetModel();
        m_items = items;
        endResetModel();
    }
    // A row out of range gives a default-constructed Item, so a caller that must tell the two
    // apart checks the row first.
    Item item(int row) const { return m_items.value(row); }
    void setItem(int row, const Item &item)
    {
        if (row < 0 || row >= m_items.size())
            return;
        m_items[row] = item;
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    }
    void append(const Item &item)
    {
        beginInsertRows(QModelIndex(), int(m_items.size()), int(m_items.size()));
        m_items.append(item);
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override
    {
        if (parent.isValid() || row < 0 || count <= 0 || row + count > m_items.size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        m_items.remove(row, count);
        endRemoveRows();
        return true;
    }

    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override
    {
        // The destination counts rows as they stand before the move. One from sourceRow to
        // sourceRow + count would leave the block where it is, and beginMoveRows() refuses it too.
        if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
            || sourceRow + count > m_items.size() || destinationChild < 0 || destinationChild > m_items.size()
            || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
            return false;
        if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild))
            return false;
        const QList<Item> moving = m_items.mid(sourceRow, count);
        m_items.remove(sourceRow, count);
        // Taking the block out shifts later rows up: moving rows 1 and 2 to before row 5 inserts
        // at 5 - 2 = 3.
        const int target = destinationChild > sourceRow ? destinationChild - count : destinationChild;
        for (int i = 0; i < count; ++i)
            m_items.insert(target + i, moving.at(i));
        endMoveRows();
        return true;
    }

protected:
    // Unchecked and silent: the subclass keeps the row in range and emits dataChanged itself after
    // an edit.
    Item &itemAt(int row) { return m_items[row]; }

private:
    QList<Item> m_items;
};
