#pragma once

#include "book/RecentProjectItem.h"

#include <QAbstractListModel>
#include <QList>

// The recent projects of the start panel as a list, first row first: each
// row shows the project's name, and offers its path, the path as the user
// reads it ("~" for the home folder) and the picture of its cover. Rows are
// moved and removed through the model's moveRows and removeRows; storing the
// list is the owner's business.
class RecentProjectListModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role {
        PathRole = Qt::UserRole + 1, // the project's path (text)
        ShownPathRole,               // the path with the home folder as "~"
        CoverFileRole,               // the cover picture's file, or an empty text
    };

    explicit RecentProjectListModel(QObject *parent = nullptr);

    QList<RecentProjectItem> items() const { return m_items; }
    void setItems(const QList<RecentProjectItem> &items);
    // Inserts `item` before `row` (clamped to the list).
    void insertItem(int row, const RecentProjectItem &item);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool moveRows(const QModelIndex &sourceParent, int sourceRow, int count, const QModelIndex &destinationParent,
                  int destinationChild) override;
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;

    // The picture that stands for the published book at `projectPath`: its
    // first page thumbnail, else its cover shot; empty for an archive or a
    // book that has neither.
    static QString coverFile(const QString &projectPath);
    // `path` with the user's home folder written as "~".
    static QString abbreviatedPath(const QString &path);

private:
    QList<RecentProjectItem> m_items;
};
