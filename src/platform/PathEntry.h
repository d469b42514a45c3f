#pragma once

#include <QString>

// What stands at a path itself, a link not followed: a link to a folder is
// no folder here, and a link that leads nowhere still stands there.
class PathEntry
{
public:
    static bool exists(const QString &path);
    static bool isRealFolder(const QString &path);
    // A regular file, not a link to one; false for an empty path.
    static bool isRegularFile(const QString &path);
    // Takes away the file or link standing at `path`, if one does. It looks
    // first: taking away a name locks its folder even when the name is not
    // there, and the book writers clear each name they write, in folders that
    // several threads fill at once.
    static void removeFile(const QString &path);
};
