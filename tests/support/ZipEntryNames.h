#pragma once

#include "platform/ZipArchive.h"

#include <QStringList>

// The entry names of a zip file, sorted; none when it cannot be read.
inline QStringList zipEntryNames(const QString &path)
{
    QStringList names;
    for (const ZipArchive::Entry &entry : ZipArchive::openFile(path).entries())
        names.append(entry.name);
    names.sort();
    return names;
}
