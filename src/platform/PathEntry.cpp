/*
 * Looks at paths with lstat(), which describes a link itself and not its target; when the call
 * fails, for whatever reason, nothing counts as standing there.
 */
#include "platform/PathEntry.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

bool PathEntry::exists(const QString &path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0;
}

bool PathEntry::isRealFolder(const QString &path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISDIR(entry.st_mode);
}

bool PathEntry::isRegularFile(const QString &path)
{
    struct stat entry {};
    return !path.isEmpty() && ::lstat(QFile::encodeName(path).constData(), &entry) == 0 && S_ISREG(entry.st_mode);
}

void PathEntry::removeFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat entry {};
    // A real folder is left alone, but a link to a folder is unlinked.
    if (::lstat(name.constData(), &entry) == 0 && !S_ISDIR(entry.st_mode))
        ::unlink(name.constData());
}
