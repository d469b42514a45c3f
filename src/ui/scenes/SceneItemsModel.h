#pragma once

#include "output/SceneObject.h"
#include "ui/controls/ItemListModel.h"

// The scene maker's item list: the item's file name, its layer and its
// place, the last two chosen in place (their index is the edit value).
class SceneItemsModel : public ItemListModel<SceneObject>
{
public:
    enum Column { CaptionColumn, LayerColumn, LayoutColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    // The names the maker shows: "Background"/"Foreground", and the places
    // with "Scale to fix" for index 4.
    static QString layerName(int index);
    static QString layoutName(int index);
    static QStringList layerNames();
    static QStringList layoutNames();

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
};
