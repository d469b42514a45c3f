/*
 * Supplies the extra icons table with its text, tooltips, pictures and column titles. Each request
 * reads the item anew and nothing is cached here, so a replaced item needs no further update in
 * this class.
 */
#include "ui/features/OtherIconsListModel.h"

#include "core/AppStrings.h"

#include <QFileInfo>
#include <QIcon>

namespace {
QString otherIconsListModelText(const char *english)
{
    const QString word = QString::fromUtf8(english);
    return loadAppString(QStringLiteral("OtherIconsD-") + word, word);
}
} // namespace

QString OtherIconsListModel::typeText(qint32 type)
{
    switch (type) {
    case OtherIconItem::OpenLink:
        return otherIconsListModelText("Open a link");
    case OtherIconItem::CallJS:
        return otherIconsListModelText("Call javascript function");
    default:
        return otherIconsListModelText("Go To Page");
    }
}

int OtherIconsListModel::columnCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells in a flat table have no children, so they report no
    // columns.
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant OtherIconsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const OtherIconItem icon = item(index.row());
    // The existence check gives a missing picture no decoration at all instead of an empty icon.
    if (index.column() == CaptionColumn && role == Qt::DecorationRole)
        return QFileInfo(icon.file()).isFile() ? QVariant(QIcon(icon.file())) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    switch (index.column()) {
    case CaptionColumn:
        // The tooltip shows the picture's path here; the other columns repeat their own text.
        return role == Qt::ToolTipRole ? icon.file() : icon.caption();
    case TypeColumn:
        return typeText(icon.type());
    case ContentColumn:
        return icon.content();
    default:
        return {};
    }
}

QVariant OtherIconsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return {};
    // The titles follow the order of the Column enum because the section indexes them directly; a
    // new column needs its title at the same position.
    const QString titles[] = {otherIconsListModelText("Icon"), otherIconsListModelText("Action"),
                              otherIconsListModelText("Content")};
    return titles[section];
}
