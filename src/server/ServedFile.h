#pragma once

#include "server/FileDescriptor.h"
#include "server/FileVersion.h"

#include <QString>

// A regular file of the served folder, open for reading, with what one
// fstat() on the open file told of it.
struct ServedFile
{
    FileDescriptor file;
    FileVersion version;
    // The path the file was looked up by, below the folder; its extension
    // gives the content type.
    QString name;
};
