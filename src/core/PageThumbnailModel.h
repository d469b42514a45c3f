#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QSize>
#include <QStringList>

// The pages of a book as a read-only list of pictures: one row per page
// image file, in page order, labelled with its page number. A picture is
// read and fitted into the thumbnail box only when a view first asks for it,
// so a long book costs nothing until its pages are shown.
class PageThumbnailModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        PageFileRole = Qt::UserRole + 1, // the page's image file (text)
    };

    explicit PageThumbnailModel(QObject *parent = nullptr);

    QStringList pageFiles() const { return m_pageFiles; }
    // Row n shows the file at position n as page n + 1.
    void setPageFiles(const QStringList &files);

    // The box the pictures fit into, in proportion; never enlarged.
    QSize thumbnailSize() const { return m_thumbnailSize; }
    void setThumbnailSize(const QSize &size);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QImage thumbnailOfRow(int row) const;

    QStringList m_pageFiles;
    QSize m_thumbnailSize{180, 180};
    // Pictures read so far, by row; an unreadable file keeps a null picture.
    mutable QHash<int, QImage> m_thumbnails;
};
