#pragma once

#include "online/OnlineBook.h"

#include <QList>
#include <QString>

// The one filter text of the book manager: empty (or "*") shows every book;
// a text ending in a line feed names a group view ("Public\n", "Private\n",
// "MyDefineGroups\n" or a user group's name); anything else is searched,
// ignoring case, in the title, address, description, status word and
// creation time. Selection never reorders: the order is the full list's.
class BookFilter
{
public:
    static const QString strSortPublic;
    static const QString strSortPrivate;
    static const QString strSortMyDefineGroups;

    // The filter text that stands for no filter.
    static bool showsAll(const QString &filter);
    // A user group's view (not Public, Private or all groups).
    static bool namesUserGroup(const QString &filter);
    // The name of the user group a filter text names.
    static QString groupNameOf(const QString &filter);
    static QString filterForGroup(const QString &groupName);

    // Positions in `books` of the books the filter selects.
    static QList<int> select(const QList<OnlineBook> &books, const QList<BookGroup> &userGroups,
                             const QString &filter);

    // The word shown for a hosted book's status ("" for an unknown number).
    static QString statusWord(const QString &status);
};
