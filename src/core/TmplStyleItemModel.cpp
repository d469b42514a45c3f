/*
 * Keeps a list of entries, each an item paired with its thumbnail, and serves them to Qt views by
 * role. Entries are built by makeEntry(), both when items come in and when the thumbnail size
 * changes. The tool tips sit in a separate list matched to the entries by row; it may be shorter
 * than the entries, so removing rows has to trim both. Changes to the rows are wrapped in the
 * begin and end calls of the base class, which attached views need to stay in step.
 */
#include "core/TmplStyleItemModel.h"

#include <algorithm>

TmplStyleItemModel::TmplStyleItemModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void TmplStyleItemModel::setThumbnailSize(const QSize &size)
{
    // An unchanged size would only repeat the scaling, and an empty one leaves no box to scale
    // into; both keep the present thumbnails.
    if (size == m_thumbnailSize || size.isEmpty())
        return;
    m_thumbnailSize = size;
    // Each thumbnail is remade from the item's full picture and not from the old thumbnail, so a
    // larger box brings back detail.
    for (Entry &entry : m_entries)
        entry = makeEntry(entry.item);
    // Without rows, index(0) would be invalid, so nothing is announced.
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::DecorationRole});
}

TmplStyleItemModel::Entry TmplStyleItemModel::makeEntry(const IKBTmplStyleItem &item) const
{
    const QImage &image = item.image();
    // A picture that fits is kept as it is and never enlarged: with a 128x128 box, 100x50 stays,
    // while 512x256 becomes 128x64.
    const bool fits = image.width() <= m_thumbnailSize.width() && image.height() <= m_thumbnailSize.height();
    return {item, fits ? image : image.scaled(m_thumbnailSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)};
}

QList<IKBTmplStyleItem> TmplStyleItemModel::items() const
{
    QList<IKBTmplStyleItem> result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.item);
    return result;
}

void TmplStyleItemModel::setItems(const QList<IKBTmplStyleItem> &items)
{
    beginResetModel();
    m_entries.clear();
    // Tips go by row, so those of the old items would otherwise show on the new ones.
    m_toolTips.clear();
    for (const IKBTmplStyleItem &item : items)
        m_entries.append(makeEntry(item));
    endResetModel();
}

void TmplStyleItemModel::appendItem(const IKBTmplStyleItem &item)
{
    const int row = int(m_entries.size());
    beginInsertRows(QModelIndex(), row, row);
    m_entries.append(makeEntry(item));
    endInsertRows();
}

IKBTmplStyleItem TmplStyleItemModel::item(int row) const
{
    return row >= 0 && row < m_entries.size() ? m_entries.at(row).item : IKBTmplStyleItem();
}

int TmplStyleItemModel::rowOfImageID(const QString &imageID) const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        if (m_entries.at(row).item.imageID() == imageID)
            return row;
    }
    return -1;
}

void TmplStyleItemModel::setToolTips(const QStringList &tips)
{
    m_toolTips = tips;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0), index(int(m_entries.size()) - 1), {Qt::ToolTipRole});
}

int TmplStyleItemModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant TmplStyleItemModel::data(const QModelIndex &index, int role) const
{
    // This also turns away a row past the end, so at() below stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Entry &entry = m_entries.at(index.row());
    switch (role) {
    case Qt::ToolTipRole:
        // value() gives an empty string for a row past the end of the tips, so a short list falls
        // back to the name just as an empty tip does.
        if (const QString tip = m_toolTips.value(index.row()); !tip.isEmpty())
            return tip;
        return entry.item.styleName();
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return entry.item.styleName();
    case Qt::DecorationRole:
        return entry.thumbnail;
    case ImageIDRole:
        return entry.item.imageID();
    case ImageRole:
        return entry.item.image();
    default:
        return {};
    }
}

bool TmplStyleItemModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row + count > m_entries.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.remove(row, count);
    // The tips may end before the removed rows do: with 5 rows, 3 tips and rows 2 to 4 removed,
    // min(3, 3 - 2) takes off the one tip there is.
    if (row < m_toolTips.size())
        m_toolTips.remove(row, std::min(count, int(m_toolTips.size()) - row));
    endRemoveRows();
    return true;
}

QHash<int, QByteArray> TmplStyleItemModel::roleNames() const
{
    QHash<int, QByteArray> names = QAbstractListModel::roleNames();
    names.insert(ImageIDRole, "imageID");
    names.insert(ImageRole, "image");
    return names;
}
