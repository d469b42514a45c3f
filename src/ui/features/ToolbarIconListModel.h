#pragma once

#include <QAbstractTableModel>

class ToolbarIconSet;

// The toolbar's replaceable icons: the label beside the default picture, the
// description, and the replacement picture when there is one.
class ToolbarIconListModel : public QAbstractTableModel
{
public:
    enum Column { LabelColumn, DescColumn, IconColumn, ColumnCount };

    ToolbarIconListModel(ToolbarIconSet &iconSet, QObject *parent);

    // After the set changed.
    void refresh();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ToolbarIconSet &m_iconSet;
};
