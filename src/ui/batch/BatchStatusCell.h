#pragma once

#include "ui/batch/TextBesideCell.h"

// The status column of the batch list: the row's progress as a thin bar with
// the percentage beside it.
class BatchStatusCell : public TextBesideCell
{
    Q_OBJECT
public:
    BatchStatusCell(int progressRole, QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    int m_progressRole;
};
