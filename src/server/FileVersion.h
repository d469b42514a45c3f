#pragma once

#include <QDateTime>

struct stat;

// Which file a descriptor is open on and which version of it: a file put
// in place of another (written beside it and renamed over it) has another
// inode, an edited one another size or modification time. The time is kept
// in UTC: turning it into local time takes a process-wide lock that every
// server thread would queue for.
struct FileVersion
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    // Nanoseconds since the epoch, as the file system keeps it.
    qint64 modifiedNanoseconds = 0;
    // The same time to the millisecond, for the HTTP date fields.
    QDateTime modified;

    static FileVersion of(const struct stat &status);
};
