/*
 * Turns a stat result into a file's identity and version, keeping the time both in nanoseconds
 * and, cut to milliseconds, in UTC.
 */
#include "server/FileVersion.h"

#include <sys/stat.h>

FileVersion FileVersion::of(const struct stat &status)
{
    const qint64 nanoseconds = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    return FileVersion{quint64(status.st_dev), quint64(status.st_ino), qint64(status.st_size), nanoseconds,
                       QDateTime::fromMSecsSinceEpoch(nanoseconds / 1000000, Qt::UTC)};
}
