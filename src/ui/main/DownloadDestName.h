#pragma once

#include <QString>

// Where a file offered for download is copied: its own name in the folder,
// or the first of "name(1).ext" to "name(99).ext" that is free; past that a
// name made unique by the time.
class DownloadDestName
{
public:
    static QString downloadDestNameFromFile(const QString &file, const QString &folder);
};
