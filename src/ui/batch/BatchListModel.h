#pragma once

#include "batch/BatchRun.h"

#include <QAbstractTableModel>

class ItemForBatchView;

// The rows of the batch window as a table: number, file, pages, range, the
// row's setting buttons, progress and result. Rows are reordered and removed
// through moveRows and removeRows (the window's row drags use them); the file
// is coloured green when converted and red when failed.
class BatchListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IndexColumn, FileColumn, PagesColumn, RangeColumn, OptionsColumn, StatusColumn, ResultColumn,
                  ColumnCount };
    // The image of the number column: 0 shown, 1 while waiting in a run.
    static constexpr int SwitchIndexRole = Qt::UserRole + 1;
    // The row's progress, 0.0 to 1.0.
    static constexpr int ProgressRole = Qt::UserRole + 2;
    // The private type under which the window's row drags carry the rows.
    static const QString rowMimeType;

    explicit BatchListModel(QObject *parent = nullptr);

    const BatchRun::Rows &rows() const { return m_rows; }
    ItemForBatchView *row(int position) const;
    int positionOf(const ItemForBatchView *row) const;
    void appendRow(std::shared_ptr<ItemForBatchView> row);
    // Removes the rows at the positions (any order).
    void removePositions(QList<int> positions);
    void clear();
    // Redraws a row after its state changed.
    void refreshRow(const ItemForBatchView *row);
    void refreshAll();
    // Set while a run is in progress: the waiting rows show their other image.
    void setIsProcess(bool running);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    BatchRun::Rows m_rows;
    bool m_isProcess = false;
};
