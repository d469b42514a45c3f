/*
 * Gives views read-only access to an icon set that the model refers to but does not own, so the
 * set has to outlive it. Nothing is cached: row count, texts and pictures are asked from the set
 * at each call, with the row number as the icon's index. After a change to the set, refresh()
 * makes the views ask again.
 */
#include "ui/features/ToolbarIconListModel.h"

#include "book/ToolbarIconSet.h"
#include "core/AppStrings.h"

#include <QIcon>

ToolbarIconListModel::ToolbarIconListModel(ToolbarIconSet &iconSet, QObject *parent)
    : QAbstractTableModel(parent)
    , m_iconSet(iconSet)
{
}

void ToolbarIconListModel::refresh()
{
    // An empty set has no last cell to name. With 5 icons the signal spans (0, 0) to (4, 2); it
    // announces new contents, not a new number of rows.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int ToolbarIconListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_iconSet.icons().size());
}

int ToolbarIconListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ToolbarIconListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ToolbarIconSet::Icon &icon = m_iconSet.icons().at(index.row());
    switch (index.column()) {
    case LabelColumn:
        if (role == Qt::DisplayRole)
            return icon.title();
        if (role == Qt::DecorationRole) {
            const QString picture = m_iconSet.defaultPicture(index.row());
            // An empty path gives no decoration at all rather than an empty icon.
            return picture.isEmpty() ? QVariant() : QVariant(QIcon(picture));
        }
        return {};
    case DescColumn:
        return role == Qt::DisplayRole || role == Qt::ToolTipRole ? QVariant(icon.desc()) : QVariant();
    case IconColumn: {
        const QString picture = m_iconSet.customPicture(index.row());
        if (role == Qt::DecorationRole)
            return picture.isEmpty() ? QVariant() : QVariant(QIcon(picture));
        // Read aloud and in tests: which rows carry a picture of their own.
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
            return picture.isEmpty() ? QVariant() : QVariant(picture);
        return {};
    }
    default:
        return {};
    }
}

QVariant ToolbarIconListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // In the order of Column; the check above keeps section within this array.
    static const char *const titles[] = {"Label", "Description", "Custom Icon"};
    const QString title = QString::fromLatin1(titles[section]);
    return loadAppString(QStringLiteral("ChangeIconFileD-") + title, title);
}
