#pragma once

#include "ui/controls/ItemListModel.h"

#include <QString>

// The attachments of the download window: the stored path and the size the
// viewer shows, read from the download work folder for "./" paths.
class DownloadAttachmentsModel : public ItemListModel<QString>
{
public:
    enum Column { FileColumn, SizeColumn, ColumnCount };

    using ItemListModel::ItemListModel;

    void setWorkspace(const QString &workspace) { m_workspace = workspace; }

    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QString m_workspace;
};
