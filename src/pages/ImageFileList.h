#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSize>
#include <QStringList>

class ImageThumbnailLoader;

// The image files that become the pages of a book, in page order: one row
// per path, showing the path and, once read, its thumbnail. Rows move
// (moveRows) and go (removeRows) as the list's views drag them.
//
// Sort modes 0 to 7: the low two bits choose how paths compare (0 as a
// file browser orders names, numbers by value and case ignored; 1 by
// character codes; 2 in the language's order; 3 ignoring case), the high
// bit turns the order round.
class ImageFileList : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        FilePathRole = Qt::UserRole + 1, // the file's path (text)
    };
    static constexpr int kSortModeCount = 8;

    explicit ImageFileList(QObject *parent = nullptr);
    ~ImageFileList() override;

    QStringList files() const { return m_files; }
    bool isEmpty() const { return m_files.isEmpty(); }

    int sortMode() const { return m_sortMode; }
    // Takes the mode (wrapped into 0..7) and sorts the whole list by it;
    // a path that stood twice is kept once.
    void setSortMode(int mode);
    // What a click on the list's header does: the next mode (7 wraps to 0).
    void advanceSortMode() { setSortMode(m_sortMode + 1); }

    // Adds `paths`, each once, ordered by the current mode: in the ascending
    // modes after the rows there are, in the descending ones above them.
    void addFiles(const QStringList &paths);
    void clear();

    // `paths` without repeats, in the order of `mode`.
    static QStringList sortedPaths(const QStringList &paths, int mode);

    // The size the decoration pictures fit; no pictures until it is set.
    QSize thumbnailSize() const;
    void setThumbnailSize(const QSize &size);
    // Thumbnails are still being read.
    bool isReadingThumbnails() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    // The header reads "File path  [Sequence = n]" with the sort mode.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

private:
    void onThumbnailReady(const QString &path);

    QStringList m_files;
    int m_sortMode = 0;
    ImageThumbnailLoader *m_thumbnails = nullptr;
};
