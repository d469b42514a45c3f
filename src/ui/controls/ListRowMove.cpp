#include "ui/controls/ListRowMove.h"

#include <QAbstractItemModel>
#include <QPersistentModelIndex>

#include <algorithm>

bool moveRowsBefore(QAbstractItemModel &model, const QList<int> &rows, int destination)
{
    const int count = model.rowCount();
    QList<int> moving;
    for (int row : rows) {
        if (row >= 0 && row < count && !moving.contains(row))
            moving.append(row);
    }
    std::sort(moving.begin(), moving.end());

    // The rows land before the first row at or after `destination` that
    // stays. Placing them last to first, each just before the one placed
    // after it, keeps their order; persistent indexes follow every move.
    int anchorRow = std::clamp(destination, 0, count);
    while (anchorRow < count && moving.contains(anchorRow))
        ++anchorRow;
    QPersistentModelIndex before = anchorRow < count ? model.index(anchorRow, 0) : QModelIndex();
    QList<QPersistentModelIndex> items;
    for (int row : moving)
        items.append(model.index(row, 0));

    bool moved = false;
    for (auto it = items.crbegin(); it != items.crend(); ++it) {
        const QPersistentModelIndex &item = *it;
        const int target = before.isValid() ? before.row() : model.rowCount();
        if (item.row() != target && item.row() + 1 != target)
            moved = model.moveRow(QModelIndex(), item.row(), QModelIndex(), target) || moved;
        before = item;
    }
    return moved;
}
