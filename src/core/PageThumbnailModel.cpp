/*
 * Serves page files to a view as a flat list and decodes their pictures on demand. A view's call
 * to data for the decoration role goes to thumbnailOfRow, which answers from m_thumbnails or reads
 * the file and stores the result there. The cache depends on both the file list and the box size,
 * so changing either one empties it.
 */
#include "core/PageThumbnailModel.h"

#include "core/AppStrings.h"

#include <QImageReader>

PageThumbnailModel::PageThumbnailModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void PageThumbnailModel::setPageFiles(const QStringList &files)
{
    beginResetModel();
    m_pageFiles = files;
    m_thumbnails.clear();
    endResetModel();
}

void PageThumbnailModel::setThumbnailSize(const QSize &size)
{
    // A size with a side of 0 or less is refused, so the scaling has a real box to fit into.
    if (size.isEmpty() || size == m_thumbnailSize)
        return;
    m_thumbnailSize = size;
    m_thumbnails.clear();
    // The rows stay the same, so views need to fetch only the pictures again. An empty list has no
    // first or last index to report.
    if (!m_pageFiles.isEmpty())
        emit dataChanged(index(0), index(int(m_pageFiles.size()) - 1), {Qt::DecorationRole});
}

int PageThumbnailModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_pageFiles.size());
}

QVariant PageThumbnailModel::data(const QModelIndex &index, int role) const
{
    // Refuses indexes that are invalid, of another model or past the end, so the at(row) calls
    // below stay in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const int row = index.row();
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(row + 1);
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole:
        return loadAppString(QStringLiteral("SorvaneAppD-Page %1"), QStringLiteral("Page %1")).arg(row + 1);
    case Qt::DecorationRole:
        return thumbnailOfRow(row);
    case PageFileRole:
        return m_pageFiles.at(row);
    default:
        return {};
    }
}

Qt::ItemFlags PageThumbnailModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren : Qt::NoItemFlags;
}

QImage PageThumbnailModel::thumbnailOfRow(int row) const
{
    const auto cached = m_thumbnails.constFind(row);
    if (cached != m_thumbnails.constEnd())
        return *cached;
    // With the 180 by 180 box, a 3000 by 2000 picture is read at 180 by 120.
    QImageReader reader(m_pageFiles.at(row));
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Read at the box size where the format allows it: a large page is never decoded whole.
    if (full.isValid() && (full.width() > m_thumbnailSize.width() || full.height() > m_thumbnailSize.height()))
        reader.setScaledSize(full.scaled(m_thumbnailSize, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    // A failed read is stored too, so a bad file is not opened again at every repaint.
    m_thumbnails.insert(row, image);
    return image;
}
