/*
 * Wraps a list of recent projects for Qt views, computing the short path and cover file on request
 * instead of storing them. Every change to the list sits between the matching begin and end calls,
 * which views and persistent indexes rely on to stay in step with the rows. Requests that fail the
 * range checks return before any begin call, so views hear nothing of them.
 */
#include "book/RecentProjectListModel.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

RecentProjectListModel::RecentProjectListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

void RecentProjectListModel::setItems(const QList<RecentProjectItem> &items)
{
    beginResetModel();
    m_items = items;
    endResetModel();
}

void RecentProjectListModel::insertItem(int row, const RecentProjectItem &item)
{
    // Any row is accepted: with three items, -1 inserts at 0 and 9 appends at 3.
    const int at = std::clamp(row, 0, int(m_items.size()));
    beginInsertRows(QModelIndex(), at, at);
    m_items.insert(at, item);
    endInsertRows();
}

int RecentProjectListModel::rowCount(const QModelIndex &parent) const
{
    // A flat list has rows only under the invalid root index; answering with the size for a valid
    // parent would make it look like a tree.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant RecentProjectListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const RecentProjectItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.name();
    case Qt::ToolTipRole:
    case PathRole:
        return item.path();
    case ShownPathRole:
        return abbreviatedPath(item.path());
    case CoverFileRole:
        // This looks at the disk each time a view asks for the role, so a cover that appears later
        // is found without resetting the model.
        return coverFile(item.path());
    default:
        return {};
    }
}

Qt::ItemFlags RecentProjectListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

// Follows Qt's convention that destinationChild is the row to insert before, counted while the
// block is still in its old place. It may equal the size, which means the end.
bool RecentProjectListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                                      const QModelIndex &destinationParent, int destinationChild)
{
    const int size = int(m_items.size());
    if (sourceParent.isValid() || destinationParent.isValid() || count <= 0 || sourceRow < 0
        || sourceRow + count > size || destinationChild < 0 || destinationChild > size)
        return false;
    // Moving a block onto itself or just behind itself changes nothing.
    if (destinationChild >= sourceRow && destinationChild <= sourceRow + count)
        return false;
    // Qt takes the last row inclusively, hence the -1. It can refuse a move, and then the list
    // must stay untouched and endMoveRows must not be called.
    if (!beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild))
        return false;
    // The block is copied out first because the removal below destroys the originals.
    const QList<RecentProjectItem> moved = m_items.mid(sourceRow, count);
    m_items.remove(sourceRow, count);
    // Removing the block shifts later rows up by count. Moving rows 0 and 1 of A, B, C, D to 4
    // inserts at 2 and gives C, D, A, B; moving row 3 to 1 needs no shift and gives A, D, B, C.
    const int insertAt = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int offset = 0; offset < count; ++offset)
        m_items.insert(insertAt + offset, moved.at(offset));
    endMoveRows();
    return true;
}

bool RecentProjectListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count <= 0 || row < 0 || row + count > m_items.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_items.remove(row, count);
    endRemoveRows();
    return true;
}

QString RecentProjectListModel::coverFile(const QString &projectPath)
{
    QFileInfo book(projectPath);
    if (!book.isDir())
        return {};
    QString base = book.filePath();
    // A Mac application keeps the book in its resources.
    if (book.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0)
        base += QStringLiteral("/Contents/Resources");
    // Order is preference: the thumbnail wins when both files exist.
    for (const char *candidate : {"/files/thumb/1.jpg", "/files/shot.png"}) {
        const QString file = base + QLatin1String(candidate);
        if (QFileInfo(file).isFile())
            return file;
    }
    return {};
}

QString RecentProjectListModel::abbreviatedPath(const QString &path)
{
    const QString home = QDir::homePath();
    if (path == home)
        return QStringLiteral("~");
    // The slash keeps a sibling folder from matching: with home "/home/me", "/home/me2/x" stays
    // whole while "/home/me/x" becomes "~/x".
    if (path.startsWith(home + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(home.size());
    return path;
}
