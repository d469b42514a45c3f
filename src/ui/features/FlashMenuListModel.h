#pragma once

#include "book/FlashMenuItem.h"

#include "ui/controls/ItemListModel.h"

// The entries of the book menu editor: caption, type (its display name,
// read-only) and content, the first and last editable in place.
class FlashMenuListModel : public ItemListModel<FlashMenuItem>
{
public:
    enum Column { CaptionColumn, TypeColumn, ContentColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
