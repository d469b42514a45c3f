#pragma once

#include "online/OnlineBook.h"

#include <QAbstractItemModel>

// The book manager's group tree: four fixed rows ("All Files", "Public",
// "Private" and "My Group"/"My Groups") with the user's own groups as the
// children of the last. Each row names the filter it shows (BookFilter).
class BookGroupTreeModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Row { AllFiles, Public, Private, MyGroup, FixedRowCount };
    enum Role { FilterRole = Qt::UserRole + 1, GroupIDRole, FixedRowRole };

    explicit BookGroupTreeModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The fixed row's record ("1" "All Files" ... "4" "My Group").
    const BookGroup &fixedGroup(int row) const { return m_fixed.at(row); }
    const QList<BookGroup> &userGroups() const { return m_user; }
    // Replaces the user groups; the fourth row is named for their number.
    void setUserGroups(const QList<BookGroup> &groups);
    // The user group of an index, or nothing for a fixed row.
    const BookGroup *userGroupAt(const QModelIndex &index) const;
    int userGroupPosition(const QString &groupID) const;
    QModelIndex indexOfUserGroup(const QString &groupID) const;
    QModelIndex myGroupIndex() const { return index(MyGroup, 0); }
    // The filter text of a row (empty for "All Files").
    QString filterOf(const QModelIndex &index) const;

    // Local edits the service confirmed.
    void appendUserGroup(const BookGroup &group);
    void removeUserGroup(const QString &groupID);
    void updateUserGroup(const BookGroup &group);

private:
    void renameMyGroup();

    QList<BookGroup> m_fixed;
    QList<BookGroup> m_user;
};
