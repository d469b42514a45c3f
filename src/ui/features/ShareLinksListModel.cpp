/*
 * Presents the link library as a table, working straight on the items the base class holds. data()
 * takes a copy of the row's item, while setData() writes into the item itself and then announces
 * the whole row. The tick travels as a check state, the texts as display and edit values, and the
 * logo as a decoration worked out on demand by logoPathOf().
 */
#include "ui/features/ShareLinksListModel.h"

#include "core/AppStrings.h"

#include <QFileInfo>
#include <QIcon>

QString ShareLinksListModel::logoPathOf(const ShareLinksItem &item)
{
    // isFile() also turns away a folder of that name. The check runs at each call, so a logo file
    // deleted in the meantime gives way to the one for the address.
    if (!item.logo().isEmpty() && QFileInfo(item.logo()).isFile())
        return item.logo();
    return iconFileForURL(item.links());
}

int ShareLinksListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ShareLinksListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const ShareLinksItem link = item(index.row());
    switch (index.column()) {
    case StatusColumn:
        return role == Qt::CheckStateRole ? QVariant(link.isSelected() ? Qt::Checked : Qt::Unchecked) : QVariant();
    case CaptionColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(link.title()) : QVariant();
    case UrlColumn:
        return role == Qt::DisplayRole || role == Qt::EditRole ? QVariant(link.links()) : QVariant();
    case LogoColumn: {
        if (role != Qt::DecorationRole)
            return {};
        const QString logo = logoPathOf(link);
        return logo.isEmpty() ? QVariant() : QVariant(QIcon(logo));
    }
    default:
        return {};
    }
}

bool ShareLinksListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    // A reference, so that the edit lands in the list; a copy would lose it.
    ShareLinksItem &link = itemAt(index.row());
    if (index.column() == StatusColumn && role == Qt::CheckStateRole)
        link.setIsSelected(value.toInt() == Qt::Checked);
    else if (index.column() == CaptionColumn && role == Qt::EditRole)
        link.setTitle(value.toString());
    else if (index.column() == UrlColumn && role == Qt::EditRole)
        link.setLinks(value.toString());
    else
        return false;
    // The whole row, since a new address can also change the logo when the link has no file of its
    // own.
    emit dataChanged(index.siblingAtColumn(0), index.siblingAtColumn(ColumnCount - 1));
    return true;
}

QVariant ShareLinksListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // In the order of Column: section 2 gives the key "ShareLins-URL", with "URL" as the second
    // argument.
    static const char *const titles[] = {"Use", "Caption", "URL", "Logo"};
    const QString title = QString::fromLatin1(titles[section]);
    return loadAppString(QStringLiteral("ShareLins-") + title, title);
}

Qt::ItemFlags ShareLinksListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == StatusColumn)
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == CaptionColumn || index.column() == UrlColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}
