/*
 * Maps a flat list of menu items to a three-column table: data() reads an item's field for a cell
 * and setData() writes caption or content back. The type column is read-only here, which both
 * flags() and setData() enforce.
 */
#include "ui/features/FlashMenuListModel.h"

#include "core/AppStrings.h"

int FlashMenuListModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and a cell of a flat table has no children.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant FlashMenuListModel::data(const QModelIndex &index, int role) const
{
    // Both roles get the same text, so an in-place editor opens on what the cell shows.
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const FlashMenuItem item = this->item(index.row());
    switch (index.column()) {
    case CaptionColumn:
        return item.caption();
    case TypeColumn: {
        const QString name = flashMenuDispName(item.type());
        // A type without a display name is shown as "Share".
        return name.isNull() ? loadAppString(QStringLiteral("Share"), QStringLiteral("Share")) : loadAppString(name, name);
    }
    case ContentColumn:
        return item.content();
    default:
        return {};
    }
}

bool FlashMenuListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rowCount())
        return false;
    FlashMenuItem &item = itemAt(index.row());
    if (index.column() == CaptionColumn)
        item.setCaption(value.toString());
    else if (index.column() == ContentColumn)
        item.setContent(value.toString());
    else
        return false;
    emit dataChanged(index, index);
    return true;
}

QVariant FlashMenuListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const titles[] = {"Caption", "Type", "Content"};
    // Checked before titles is indexed; its entries must stay in step with Column.
    if (section < 0 || section >= ColumnCount)
        return {};
    const QString title = QString::fromLatin1(titles[section]);
    return loadAppString(QStringLiteral("FlashMenuD-") + title, title);
}

Qt::ItemFlags FlashMenuListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != TypeColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
