#pragma once

#include <QStyledItemDelegate>

// A picture list's cell whose picture (a QImage of any size) is shown
// within `size`, keeping its proportions, with the title below.
class ScaledPictureCell : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ScaledPictureCell(const QSize &size, QObject *parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QSize m_size;
};
