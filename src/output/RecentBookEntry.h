#pragma once

#include "book/RecentProjectItem.h"

#include <QString>

// The recent-list entry for a published book the user hands to the start
// panel (dropped on it or chosen): the path to open and the name to show.
class RecentBookEntry
{
public:
    // For an ".html" page the book is the folder that holds it, named after
    // the page; an ".app" folder is named without its extension, any other
    // folder by its whole name, a file without its extension, a missing path
    // by its last component. The title of the book's start page, when it has
    // one, wins over all of these.
    static RecentProjectItem forBook(const QString &path);
};
