#pragma once

#include <QStyledItemDelegate>

// Draws a row of an image file list: its thumbnail in a thin frame (so a
// white page stands out from the list) and, as its caption, the file's name,
// with the folder on a second line in lists that have room for it.
class ImageFileItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    enum class Caption { NameAndFolder, Name };

    ImageFileItemDelegate(Caption caption, QObject *parent = nullptr);

    // The caption of the file at `path`.
    QString captionOf(const QString &path) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // The same for every row, thumbnail read or not: views that place their
    // items once (icon grids) would otherwise keep the size of a row
    // measured before its picture came.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    const Caption m_caption;
};
