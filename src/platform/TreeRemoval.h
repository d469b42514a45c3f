#pragma once

#include <QString>

// Removes a tree of the program's own work folders, folders closed to
// listing (the permission keeper's mode) included: each folder is opened to
// its owner before it is listed. Links are removed, never followed.
class TreeRemoval
{
public:
    // True when nothing is left at `path`.
    static bool remove(const QString &path);
    // Removes what the folder `path` holds and keeps the folder itself: a
    // work folder is held by the folder, and one made anew in its place
    // would look abandoned to the program's other runs. True when it is empty.
    static bool removeContents(const QString &path);
    // Opens the folder `path` to its owner (read, write, search).
    static void openFolder(const QString &path);
};
