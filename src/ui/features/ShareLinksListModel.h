#pragma once

#include "book/ShareLinksItem.h"
#include "ui/controls/ItemListModel.h"

// The share-links editor's library: a tick per link (ticked links make the
// value), the caption and address editable in place, and the logo.
class ShareLinksListModel : public ItemListModel<ShareLinksItem>
{
public:
    enum Column { StatusColumn, CaptionColumn, UrlColumn, LogoColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    // The logo file shown for a link: its own when that file exists, else
    // the shipped one for its address, else "".
    static QString logoPathOf(const ShareLinksItem &item);

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
