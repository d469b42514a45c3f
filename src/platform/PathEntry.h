#pragma once

#include <QString>

// What stands at a path itself, a link not followed: a link to a folder is
// no folder here, and a link that leads nowhere still stands there.
class PathEntry
{
public:
    static bool exists(const QString &path);
    static bool isRealFolder(const QString &path);
};
