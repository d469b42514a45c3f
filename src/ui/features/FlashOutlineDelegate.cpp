/*
 * Presents a shared outline as a one-column tree whose indexes carry raw pointers to the outline's
 * own items. index() and indexOf() put the pointer in, itemAt() turns it back into a shared
 * reference, and the other methods go through these. Because the pointers are not owning, a change
 * of structure has to be wrapped in a model reset, as setFlashOutline() and dropItem() do. A drag
 * travels as a path of row numbers from mimeData() to dropMimeData(), which finds the item again
 * and passes it to dropItem().
 */
#include "ui/features/FlashOutlineDelegate.h"

#include "book/FlashOutline.h"
#include "book/FlashOutlineEditing.h"
#include "core/AppStrings.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace {
QString flashOutlineDelegateText(const char *english)
{
    return loadAppText("FlashOutlineD-", english);
}

// Item drags carry the dragged item's row path; they stay within this model.
const QString kFlashOutlineDelegateDragType = QStringLiteral("application/x-sorvane-outline-item");
// childrenOf() returns a reference, so the empty case needs a list that outlives the call.
const QList<FlashOutlineItemRef> kNoItems;
} // namespace

FlashOutlineDelegate::FlashOutlineDelegate(QObject *parent)
    : QAbstractItemModel(parent)
{
}

void FlashOutlineDelegate::setFlashOutline(std::shared_ptr<FlashOutline> outline)
{
    beginResetModel();
    m_outline = std::move(outline);
    endResetModel();
}

void FlashOutlineDelegate::reload()
{
    // The edits are already made by now; the reset makes views drop indexes whose pointers may be
    // stale.
    beginResetModel();
    endResetModel();
}

const QList<FlashOutlineItemRef> &FlashOutlineDelegate::childrenOf(const QModelIndex &parent) const
{
    if (!m_outline)
        return kNoItems;
    // An invalid parent gives no item and so falls through to the top-level list.
    if (const FlashOutlineItemRef item = itemAt(parent))
        return item->childItems();
    return m_outline->items();
}

FlashOutlineItemRef FlashOutlineDelegate::itemAt(const QModelIndex &index) const
{
    if (!index.isValid() || !index.internalPointer())
        return {};
    // The index must stem from the present tree: the pointer is followed without a lookup, so an
    // index kept from before a reset must not be passed in.
    return static_cast<FlashOutlineItem *>(index.internalPointer())->shared_from_this();
}

QModelIndex FlashOutlineDelegate::indexOf(const FlashOutlineItemRef &item) const
{
    if (!item || !m_outline)
        return {};
    const FlashOutlineItemRef parent = item->parent();
    const QList<FlashOutlineItemRef> &siblings = parent ? parent->childItems() : m_outline->items();
    // An item that its parent's list does not hold gives row -1 and so an invalid index.
    const qsizetype row = siblings.indexOf(item);
    return row < 0 ? QModelIndex() : createIndex(int(row), 0, item.get());
}

QModelIndex FlashOutlineDelegate::index(int row, int column, const QModelIndex &parent) const
{
    const QList<FlashOutlineItemRef> &children = childrenOf(parent);
    if (row < 0 || row >= children.size() || column != 0)
        return {};
    return createIndex(row, column, children.at(row).get());
}

QModelIndex FlashOutlineDelegate::parent(const QModelIndex &child) const
{
    const FlashOutlineItemRef item = itemAt(child);
    // A top-level item has no parent item, and indexOf() turns that into the invalid index that
    // stands for the root.
    return item ? indexOf(item->parent()) : QModelIndex();
}

int FlashOutlineDelegate::rowCount(const QModelIndex &parent) const
{
    return parent.column() > 0 ? 0 : int(childrenOf(parent).size());
}

int FlashOutlineDelegate::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant FlashOutlineDelegate::data(const QModelIndex &index, int role) const
{
    const FlashOutlineItemRef item = itemAt(index);
    if (!item)
        return {};
    // The placeholder is for display; the edit role below hands out the real, empty caption, so
    // "(Untitled)" does not end up as a typed name.
    if (role == Qt::DisplayRole)
        return item->caption().isEmpty()
                   ? loadAppString(QStringLiteral("FlashOutlineD-(Untitled)"), QStringLiteral("(Untitled)"))
                   : item->caption();
    if (role == Qt::EditRole)
        return item->caption();
    if (role == Qt::ToolTipRole)
        return item->pageUrl().isEmpty() ? flashOutlineDelegateText("Page %1").arg(item->pageIndex()) : item->pageUrl();
    return {};
}

bool FlashOutlineDelegate::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const FlashOutlineItemRef item = itemAt(index);
    // An unchanged caption counts as no edit, so closing the editor untouched does not emit
    // outlineChanged().
    if (!item || role != Qt::EditRole || item->caption() == value.toString())
        return false;
    item->setCaption(value.toString());
    emit dataChanged(index, index);
    emit outlineChanged();
    return true;
}

Qt::ItemFlags FlashOutlineDelegate::flags(const QModelIndex &index) const
{
    // The invalid index is the empty area of the view; accepting drops there lets an item move to
    // the top level.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsDragEnabled
           | Qt::ItemIsDropEnabled;
}

Qt::DropActions FlashOutlineDelegate::supportedDropActions() const
{
    return Qt::MoveAction;
}

QStringList FlashOutlineDelegate::mimeTypes() const
{
    return {kFlashOutlineDelegateDragType};
}

QMimeData *FlashOutlineDelegate::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    // The last dragged item is the one that moves.
    QList<int> path;
    // Walks from the item up to the root, prepending rows: the third child of the second top-level
    // item gives [1, 2].
    for (QModelIndex at = indexes.last(); at.isValid(); at = at.parent())
        path.prepend(at.row());
    QByteArray encoded;
    QDataStream stream(&encoded, QIODevice::WriteOnly);
    stream << path;
    auto *data = new QMimeData;
    data->setData(kFlashOutlineDelegateDragType, encoded);
    return data;
}

bool FlashOutlineDelegate::dropMimeData(const QMimeData *data, Qt::DropAction, int row, int, const QModelIndex &parent)
{
    if (!data || !data->hasFormat(kFlashOutlineDelegateDragType))
        return false;
    QList<int> path;
    QDataStream stream(data->data(kFlashOutlineDelegateDragType));
    stream >> path;
    QModelIndex source;
    // Replays the path from the root: [1, 2] takes row 1 at the top level, then row 2 below it.
    for (const int at : path)
        source = index(at, 0, source);
    const FlashOutlineItemRef item = itemAt(source);
    if (!item)
        return false;
    const QModelIndex dropped = dropItem(item, parent, row);
    emit itemDropped(dropped);
    // The model moved the item itself: the view must not remove the source.
    return false;
}

QModelIndex FlashOutlineDelegate::dropItem(const FlashOutlineItemRef &item, const QModelIndex &target, int row)
{
    if (!m_outline || !item)
        return {};
    // A reset covers the whole move, since the item may leave one parent's list and enter
    // another's. Indexes taken before it are void afterwards.
    beginResetModel();
    const FlashOutlineItemRef placed = FlashOutlineEditing::drop(*m_outline, item, itemAt(target), row);
    endResetModel();
    emit outlineChanged();
    // Looked up after the reset, from the item's new place.
    return indexOf(placed);
}
