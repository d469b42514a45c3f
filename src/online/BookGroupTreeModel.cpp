/*
 * Presents the fixed rows and the user's groups as a two-level tree, and turns a row into the
 * filter text it stands for. The internal id of an index tells the level, and its row number picks
 * the record from one of two lists. Changes to the user groups are announced to the views around
 * the edit of the list, and those that alter the number of groups finish by renaming the fourth
 * row.
 */
#include "online/BookGroupTreeModel.h"

#include "core/AppStrings.h"
#include "online/BookFilter.h"

namespace {
QString groupTreeText(const char *english)
{
    return loadAppText("OnlineBookM-", english);
}

// Internal ids: fixed rows carry 0, user groups 1 (their parent is "My Group").
constexpr quintptr fixedId = 0;
constexpr quintptr userId = 1;

BookGroup makeGroup(const QString &id, const QString &name, const QString &description)
{
    BookGroup group;
    group.GroupID = id;
    group.GroupName = name;
    group.GroupDecription = description;
    return group;
}
} // namespace

BookGroupTreeModel::BookGroupTreeModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    // The order must follow the Row enum, because the records are read by row number: row Public
    // is 1 and finds the record with ID "2".
    m_fixed = {makeGroup(QStringLiteral("1"), groupTreeText("All Files"), groupTreeText("List all files")),
               makeGroup(QStringLiteral("2"), groupTreeText("Public"), groupTreeText("List the public files")),
               makeGroup(QStringLiteral("3"), groupTreeText("Private"), groupTreeText("List the private files")),
               makeGroup(QStringLiteral("4"), groupTreeText("My Group"), groupTreeText("List define group"))};
}

QModelIndex BookGroupTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < FixedRowCount ? createIndex(row, 0, fixedId) : QModelIndex();
    // Children exist under "My Group" alone, and a row at or past the number of user groups gives
    // an invalid index.
    if (parent.internalId() == fixedId && parent.row() == MyGroup && row < m_user.size())
        return createIndex(row, 0, userId);
    return {};
}

QModelIndex BookGroupTreeModel::parent(const QModelIndex &child) const
{
    // The id is enough to find the parent, since user groups sit under one fixed row. Fixed rows
    // get an invalid parent, which means the top level.
    if (child.isValid() && child.internalId() == userId)
        return createIndex(MyGroup, 0, fixedId);
    return {};
}

int BookGroupTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return FixedRowCount;
    if (parent.column() == 0 && parent.internalId() == fixedId && parent.row() == MyGroup)
        return int(m_user.size());
    return 0;
}

int BookGroupTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

const BookGroup *BookGroupTreeModel::userGroupAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.internalId() != userId || index.row() >= m_user.size())
        return nullptr;
    return &m_user.at(index.row());
}

QVariant BookGroupTreeModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    // The row is not checked against the list here, so the index must belong to the model's
    // present contents.
    const BookGroup &group = index.internalId() == userId ? m_user.at(index.row()) : m_fixed.at(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = group.GroupName.value_or(QString());
        // A group without a name is shown by its ID, so its row does not appear blank.
        return name.isEmpty() ? group.GroupID.value_or(QString()) : name;
    }
    case Qt::ToolTipRole:
        return group.GroupDecription.value_or(QString());
    case FilterRole:
        return filterOf(index);
    case GroupIDRole:
        return group.GroupID.value_or(QString());
    case FixedRowRole:
        return index.internalId() == fixedId ? index.row() : -1;
    default:
        return {};
    }
}

Qt::ItemFlags BookGroupTreeModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void BookGroupTreeModel::setUserGroups(const QList<BookGroup> &groups)
{
    const QModelIndex parent = myGroupIndex();
    // Old rows go and new rows come in two announced steps. Both are skipped for an empty list,
    // because its last row would be -1 and Qt needs a real range; three groups give 0 to 2.
    if (!m_user.isEmpty()) {
        beginRemoveRows(parent, 0, int(m_user.size()) - 1);
        m_user.clear();
        endRemoveRows();
    }
    if (!groups.isEmpty()) {
        beginInsertRows(parent, 0, int(groups.size()) - 1);
        m_user = groups;
        endInsertRows();
    }
    renameMyGroup();
}

void BookGroupTreeModel::renameMyGroup()
{
    // This reads the present size, so callers run it after they change the list. Going from two
    // groups to one turns "My Groups" back into "My Group".
    const bool several = m_user.size() >= 2;
    m_fixed[MyGroup].GroupName = several ? groupTreeText("My Groups") : groupTreeText("My Group");
    m_fixed[MyGroup].GroupDecription = several ? groupTreeText("List define groups")
                                               : groupTreeText("List define group");
    const QModelIndex row = myGroupIndex();
    emit dataChanged(row, row);
}

int BookGroupTreeModel::userGroupPosition(const QString &groupID) const
{
    for (int position = 0; position < m_user.size(); ++position) {
        // A group without an ID compares as empty text, so looking up "" finds the first such
        // group.
        if (m_user.at(position).GroupID.value_or(QString()) == groupID)
            return position;
    }
    return -1;
}

QModelIndex BookGroupTreeModel::indexOfUserGroup(const QString &groupID) const
{
    const int position = userGroupPosition(groupID);
    return position < 0 ? QModelIndex() : index(position, 0, myGroupIndex());
}

QString BookGroupTreeModel::filterOf(const QModelIndex &index) const
{
    if (const BookGroup *group = userGroupAt(index))
        return BookFilter::filterForGroup(group->GroupName.value_or(QString()));
    // An invalid index is treated like "All Files", whose empty filter shows every book.
    switch (index.isValid() ? index.row() : AllFiles) {
    case Public:
        return BookFilter::strSortPublic;
    case Private:
        return BookFilter::strSortPrivate;
    case MyGroup:
        return BookFilter::strSortMyDefineGroups;
    default:
        return {};
    }
}

void BookGroupTreeModel::appendUserGroup(const BookGroup &group)
{
    const int row = int(m_user.size());
    // The new row's number is the size before the append, and Qt must hear of it before the list
    // changes.
    beginInsertRows(myGroupIndex(), row, row);
    m_user.append(group);
    endInsertRows();
    renameMyGroup();
}

void BookGroupTreeModel::removeUserGroup(const QString &groupID)
{
    const int position = userGroupPosition(groupID);
    if (position < 0)
        return;
    beginRemoveRows(myGroupIndex(), position, position);
    m_user.removeAt(position);
    endRemoveRows();
    renameMyGroup();
}

void BookGroupTreeModel::updateUserGroup(const BookGroup &group)
{
    const int position = userGroupPosition(group.GroupID.value_or(QString()));
    if (position < 0)
        return;
    // The whole record is replaced in place. The number of groups stays the same, so the fourth
    // row needs no new name.
    m_user[position] = group;
    const QModelIndex row = index(position, 0, myGroupIndex());
    emit dataChanged(row, row);
}
