#pragma once

#include "book/OtherIconItem.h"
#include "ui/controls/ItemListModel.h"

// The extra toolbar icons: the picture beside the caption, the action and
// its page, address or script. Edited in the icon window, not in place.
class OtherIconsListModel : public ItemListModel<OtherIconItem>
{
public:
    enum Column { CaptionColumn, TypeColumn, ContentColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    // The table's text for an action type ("Go To Page" for unknown types).
    static QString typeText(qint32 type);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
};
