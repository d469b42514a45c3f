/*
 * Presents the batch rows as a flat table that views and the window read and rearrange. The rows
 * are shared pointers in one list, whose order is the display order; callers get raw pointers from
 * row() and come back with them through positionOf(). Each change of that list is wrapped in the
 * matching begin and end calls, so views and selections stay in step. A row's own values change
 * outside the model, so refreshRow() must follow for the table to show them.
 */
#include "ui/batch/BatchListModel.h"

#include "batch/BatchResult.h"
#include "batch/ItemForBatchView.h"
#include "core/AppStrings.h"

#include <QBrush>
#include <QColor>
#include <QFileInfo>

#include <algorithm>

const QString BatchListModel::rowMimeType = QStringLiteral("application/x-sorvane-batch-rows");

namespace {
QString batchListText(const char *english)
{
    return loadAppText("batchD-", english);
}

constexpr int kConverted = 1;
constexpr int kFailed = 2;
} // namespace

BatchListModel::BatchListModel(QObject *parent) : QAbstractTableModel(parent) {}

ItemForBatchView *BatchListModel::row(int position) const
{
    return position >= 0 && position < m_rows.size() ? m_rows.at(position).get() : nullptr;
}

int BatchListModel::positionOf(const ItemForBatchView *row) const
{
    for (int position = 0; position < m_rows.size(); ++position) {
        if (m_rows.at(position).get() == row)
            return position;
    }
    return -1;
}

void BatchListModel::appendRow(std::shared_ptr<ItemForBatchView> row)
{
    beginInsertRows(QModelIndex(), int(m_rows.size()), int(m_rows.size()));
    m_rows.append(std::move(row));
    endInsertRows();
}

void BatchListModel::removePositions(QList<int> positions)
{
    // Highest position first, so a removal does not shift those still to come; duplicates go, or
    // the second pass would take the row that moved up. {1, 3, 1} becomes 3, 1.
    std::sort(positions.begin(), positions.end(), std::greater<int>());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    for (const int position : positions)
        removeRows(position, 1);
}

void BatchListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

void BatchListModel::refreshRow(const ItemForBatchView *row)
{
    const int position = positionOf(row);
    if (position >= 0)
        emit dataChanged(index(position, 0), index(position, ColumnCount - 1));
}

void BatchListModel::refreshAll()
{
    // With no rows the last index would be row -1, which is invalid.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_rows.size()) - 1, ColumnCount - 1));
}

void BatchListModel::setIsProcess(bool running)
{
    // The flag alters the image and the result text of unfinished rows, so the table is redrawn
    // whenever it is set.
    m_isProcess = running;
    refreshAll();
}

int BatchListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int BatchListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant BatchListModel::data(const QModelIndex &index, int role) const
{
    const ItemForBatchView *item = row(index.row());
    if (!item)
        return {};
    const int state = item->options();
    // State 0 means no result yet, so the row being converted counts here along with the waiting
    // ones.
    if (role == SwitchIndexRole)
        return m_isProcess && state == 0 ? 1 : 0;
    if (role == ProgressRole)
        return item->status() / 100.0;
    if (role == Qt::ForegroundRole && index.column() == FileColumn && state != 0)
        return QBrush(state == kConverted ? QColor(0x1b, 0x8a, 0x2f) : QColor(0xc6, 0x28, 0x28));
    if (role == Qt::ToolTipRole && index.column() == FileColumn)
        return item->inputFile();
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case IndexColumn:
        return QString::number(item->index());
    case FileColumn:
        return QFileInfo(item->inputFile()).fileName();
    case PagesColumn:
        return QString::number(item->totalPages());
    case RangeColumn:
        return item->pageRange().isEmpty() ? QStringLiteral("ALL") : item->pageRange();
    case StatusColumn:
        return QStringLiteral("%1%").arg(item->status());
    case ResultColumn:
        // No result yet: blank outside a run, Waiting at 0 percent, Converting above it.
        if (state == 0)
            return !m_isProcess           ? QString()
                   : item->status() > 0 ? batchListText("Converting")
                                        : batchListText("Waiting");
        // The description and the detail go in together in one arg() call, so a percent sign and
        // digit inside either is not taken for a place marker.
        if (!item->failureDetail().isEmpty())
            return QStringLiteral("%1: %2 (%3)")
                .arg(item->returnCode())
                .arg(BatchResult::description(item->returnCode()), item->failureDetail());
        return QStringLiteral("%1: %2").arg(item->returnCode()).arg(BatchResult::description(item->returnCode()));
    default:
        return {};
    }
}

QVariant BatchListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    // Same order as the Column enum, since the section number picks the title.
    const QStringList titles = {batchListText("No."),      batchListText("File"),   batchListText("Pages"),
                                batchListText("Range"),    batchListText("Settings"), batchListText("Status"),
                                batchListText("Result")};
    return titles.value(section);
}

Qt::ItemFlags BatchListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

bool BatchListModel::moveRows(const QModelIndex &sourceParent, int sourceRow, int count,
                              const QModelIndex &destinationParent, int destinationChild)
{
    // destinationChild is a gap counted before the move, 0 to the row count. The gaps from
    // sourceRow to sourceRow + count would leave the rows where they are; beginMoveRows() refuses
    // them, so they must be turned away before it.
    if (sourceParent.isValid() || destinationParent.isValid() || count < 1 || sourceRow < 0 ||
        sourceRow + count > m_rows.size() || destinationChild < 0 || destinationChild > m_rows.size() ||
        (destinationChild >= sourceRow && destinationChild <= sourceRow + count))
        return false;
    beginMoveRows(QModelIndex(), sourceRow, sourceRow + count - 1, QModelIndex(), destinationChild);
    const BatchRun::Rows moved = m_rows.mid(sourceRow, count);
    m_rows.remove(sourceRow, count);
    // Taking the rows out first shifts a gap below them up by count: moving B and C of A B C D E
    // to gap 4 inserts at 2, giving A D B C E.
    const int insertAt = destinationChild > sourceRow ? destinationChild - count : destinationChild;
    for (int i = 0; i < count; ++i)
        m_rows.insert(insertAt + i, moved.at(i));
    endMoveRows();
    return true;
}

bool BatchListModel::removeRows(int row, int count, const QModelIndex &parent)
{
    if (parent.isValid() || count < 1 || row < 0 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}
