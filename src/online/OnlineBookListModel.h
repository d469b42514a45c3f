#pragma once

#include "online/OnlineBook.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QImage>

// The book manager's list of hosted books: the full list in the account's
// order, and the rows shown under the current filter (BookFilter). Rows
// carry a check mark, the cached cover, the title coloured by the book's
// type, the status word coloured by status and the address. Dragging a
// book between rows reorders the full list (only while every book is
// shown) and reports the new order through orderMoved().
class OnlineBookListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { Check, Cover, Title, Pages, Size, Time, Status, Operate, Url, ColumnCount };
    enum Role { BookIDRole = Qt::UserRole + 1, BookStatusRole };
    static const QString dragType;

    explicit OnlineBookListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {dragType}; }
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // The full list.
    const QList<OnlineBook> &books() const { return m_books; }
    void setBooks(const QList<OnlineBook> &books);
    // The book of a shown row (nothing for a row out of range).
    const OnlineBook *bookAt(int row) const;
    int rowOfBook(const QString &bookID) const;
    int fullIndexOf(const QString &bookID) const;
    QList<OnlineBook> shownBooks() const;

    // The filter and the user groups it reads.
    void setFilter(const QString &filter, const QList<BookGroup> &userGroups);
    QString filter() const { return m_filter; }
    bool isFiltered() const;

    // Check marks: only shown books count.
    void setAllChecked(bool checked);
    QStringList checkedIDs() const;
    QList<OnlineBook> checkedBooks() const;

    // Writes a book's new values over the listed one (same id).
    void modifyBook(const OnlineBook &book);
    void removeBook(const QString &bookID);
    void setAccess(const QString &bookID, const QString &access, const QString &isPublic);

    // Order: ids of the full list joined by ";", and the list put back in
    // an order given so (nothing changes unless every book is named once).
    QString combineAllBookIDs() const;
    bool resortListByIDs(const QString &ids);
    // Moves the book at `source` to stand before `target` (a drop between
    // rows; target == count appends); returns the book's new position, or
    // -1 when nothing moved.
    int moveBook(int source, int target);
    // Swaps two books of the full list.
    bool exchange(int first, int second);

    // Covers: "<folder>/<BookName>.png", read again after coversChanged().
    void setCoverFolder(const QString &folder);
    QString coverFolder() const { return m_coverFolder; }
    // The cover file of a book, or nothing when its name cannot be a file name.
    std::optional<QString> coverPath(const OnlineBook &book) const;
    void coversChanged();
    static QImage defaultCover();

signals:
    void checksChanged();
    // A drag moved a book; the full list already has the new order.
    void orderMoved(int newRow);

private:
    void refilter();

    QList<OnlineBook> m_books;
    QList<int> m_shown;
    QString m_filter;
    QList<BookGroup> m_groups;
    QString m_coverFolder;
    mutable QHash<QString, QImage> m_covers;
};
