#pragma once

#include <QString>

// Makes what was written or renamed survive a power loss.
class DiskSync
{
public:
    // Flushes the folder's own entries (the effect of renames in it).
    static void syncFolder(const QString &folder);
    // Flushes everything on the file system that holds `folder` in one call;
    // 0 or the errno.
    static int syncFileSystemOf(const QString &folder);
};
