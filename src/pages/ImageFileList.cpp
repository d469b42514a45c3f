/*
 * Holds image paths as the rows of a flat Qt list model. sortedPaths does the ordering;
 * setSortMode applies it to the whole list, addFiles only to the new batch, so rows moved by hand
 * keep their relative order until a mode is set again. Pictures come from a loader that exists
 * only while a non-empty size is set; a picture not there yet is left out, and the loader's signal
 * later makes the views ask again. Each edit of the list stands between the matching begin and end
 * calls, which views and persistent indexes depend on.
 */
#include "pages/ImageFileList.h"

#include "core/AppStrings.h"
#include "pages/FileNameOrder.h"
#include "pages/ImageThumbnailLoader.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <functional>

namespace {
constexpr int kDescendingBit = 4;

using PathOrder = std::function<bool(const QString &, const QString &)>;

PathOrder orderOfMode(int mode)
{
    // Only the low two bits count here; the direction is left to sortedPaths. Mode 6 gives 6 % 4 =
    // 2, the locale order.
    switch (mode % kDescendingBit) {
    case 0:
        return &FileNameOrder::lessThan;
    case 1:
        return [](const QString &a, const QString &b) { return a.compare(b) < 0; };
    case 2:
        return [](const QString &a, const QString &b) { return QString::localeAwareCompare(a, b) < 0; };
    default:
        return [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; };
    }
}
} // namespace

ImageFileList::ImageFileList(QObject *parent)
    : QAbstractListModel(parent)
{
}

ImageFileList::~ImageFileList() = default;

QStringList ImageFileList::sortedPaths(const QStringList &paths, int mode)
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &path : paths) {
        if (!seen.contains(path)) {
            seen.insert(path);
            unique.append(path);
        }
    }
    const PathOrder before = orderOfMode(mode);
    // Descending swaps the arguments instead of reversing the result, so paths that compare equal
    // keep their given order in both directions, as "a.png" and "A.png" do in modes 3 and 7.
    if (mode & kDescendingBit)
        std::stable_sort(unique.begin(), unique.end(), [&before](const QString &a, const QString &b) { return before(b, a); });
    else
        std::stable_sort(unique.begin(), unique.end(), before);
    return unique;
}

void ImageFileList::setSortMode(int mode)
{
    // The added count handles negative modes, for which % gives a negative remainder: -1 becomes
    // 7, and 8 becomes 0.
    m_sortMode = ((mode % kSortModeCount) + kSortModeCount) % kSortModeCount;
    beginResetModel();
    m_files = sortedPaths(m_files, m_sortMode);
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, 0);
}

void ImageFileList::addFiles(const QStringList &paths)
{
    // Repeats are dropped within `paths` only; a path already listed gets a second row, which
    // stays until setSortMode merges them.
    const QStringList sorted = sortedPaths(paths, m_sortMode);
    if (sorted.isEmpty())
        return;
    const bool onTop = m_sortMode & kDescendingBit;
    const int first = onTop ? 0 : int(m_files.size());
    // The last row is inclusive: two files added to three rows become rows 3 to 4 in an ascending
    // mode, 0 to 1 in a descending one.
    beginInsertRows(QModelIndex(), first, first + int(sorted.size()) - 1);
    if (onTop)
        m_files = sorted + m_files;
    else
        m_files += sorted;
    endInsertRows();
}

void ImageFileList::clear()
{
    if (m_files.isEmpty())
        return;
    beginResetModel();
    m_files.clear();
    endResetModel();
}

QSize ImageFileList::thumbnailSize() const
{
    return m_thumbnails ? m_thumbnails->box() : QSize();
}

void ImageFileList::setThumbnailSize(const QSize &size)
{
    if (size == thumbnailSize())
        return;
    // A new size replaces the loader; an empty one leaves none, and the rows then have no picture.
    delete m_thumbnails;
    m_thumbnails = nullptr;
    if (!size.isEmpty()) {
        m_thumbnails = new ImageThumbnailLoader(size, this);
        connect(m_thumbnails, &ImageThumbnailLoader::thumbnailReady, this, &ImageFileList::onThumbnailReady);
    }
    if (!m_files.isEmpty())
        emit dataChanged(index(0), index(int(m_files.size()) - 1), {Qt::DecorationRole});
}

bool ImageFileList::isReadingThumbnails() const
{
    return m_thumbnails && m_thumbnails->isBusy();
}

void ImageFileList::onThumbnailReady(const QString &path)
{
    // There is no early exit, since the same path can stand in several rows.
    for (int row = 0; row < m_files.size(); ++row) {
        if (m_files.at(row) == path)
            emit dataChanged(index(row), index(row), {Qt::DecorationRole});
    }
}

int ImageFileList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_files.size());
}

QVariant ImageFileList::data(const QModelIndex &index, int role) const
{
    // Indexes that are out of range or belong to another model are turned away here, so at() below
    // stays in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const QString &path = m_files.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case FilePathRole:
        return path;
    case Qt::AccessibleTextRole:
        return QFileInfo(path).fileName();
    case Qt::DecorationRole: {
        if (!m_thumbnails)
            return QVariant();
        const QImage picture = m_thumbnails->thumbnail(path);
        return picture.isNull() ? QVariant() : QVariant(picture);
    }
    default:
        return QVariant();
    }
}

QVariant ImageFileList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section != 0 || orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return loadAppString(QStringLiteral("ImportImageD-File path  [Sequence = %i]"),
                         QStringLiteral("File path  [Sequence = %i]"))
        .replace(QLatin1String("%i"), QString::number(m_sortMode));
}

Qt::ItemFlags ImageFileList::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

bool ImageFileList::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                             const QModelIndex &destinationParent, int destinationChild)
{
    const int size = int(m_files.size());
    // A destination inside the moved block or at either of its edges would change nothing, and
    // beginMoveRows does not allow it.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0
        || sourceRow + count > size || destinationChild < 0 || destinationChild > size
        || (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild);
    const QStringList moving = m_files.mid(sourceRow, count);
    m_files.remove(sourceRow, count);
    // `destinationChild` counts rows before the removal. With A B C D E, moving two rows from 1 to
    // 5 takes out B and C, so the target is 5 - 2 = 3 and the result A D E B C.
    const int target = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int i = 0; i < count; ++i)
        m_files.insert(target + i, moving.at(i));
    endMoveRows();
    return true;
}

bool ImageFileList::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_files.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_files.remove(row, count);
    endRemoveRows();
    return true;
}
