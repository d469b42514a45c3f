/*
 * Opens a folder read-only just long enough to flush it, through fsync for its own entries, where
 * a failure goes unreported, or through syncfs for the whole file system.
 */
#include "platform/DiskSync.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
int openFolder(const QString &folder)
{
    return ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
} // namespace

void DiskSync::syncFolder(const QString &folder)
{
    const int descriptor = openFolder(folder);
    if (descriptor < 0)
        return;
    ::fsync(descriptor);
    ::close(descriptor);
}

int DiskSync::syncFileSystemOf(const QString &folder)
{
    const int descriptor = openFolder(folder);
    if (descriptor < 0)
        return errno;
    // The errno is saved before close, which may overwrite it.
    const int result = ::syncfs(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return result;
}
