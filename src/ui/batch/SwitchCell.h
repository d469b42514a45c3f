#pragma once

#include <QImage>
#include <QList>
#include "ui/batch/TextBesideCell.h"

// A cell that draws one of several images, chosen by the index the model
// gives under `role`, with the cell's text beside it. An image narrower than
// the cell is centred across it, as tall as the cell.
class SwitchCell : public TextBesideCell
{
    Q_OBJECT
public:
    SwitchCell(const QList<QImage> &images, int role, QObject *parent = nullptr);

    QList<QImage> images() const { return m_images; }
    // Where the image of `index` goes in `frame`.
    QRect imageRect(const QRect &frame, int imageIndex) const;
    static QImage resizeImage(const QImage &image, const QSize &size);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QList<QImage> m_images;
    int m_role;
};
