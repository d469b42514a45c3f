/*
 * Tries a hard link first and falls back to a full copy when linking fails for another reason than
 * an existing target.
 */
#include "FileLink.h"

#include "FileCopy.h"

#include <QFile>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

bool FileLink::linkOrCopy(const QString &source, const QString &target, QString *reason)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    struct stat st {};
    // lstat does not follow links, so a symbolic link is refused even when it points at a regular
    // file.
    if (::lstat(from.constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        if (reason)
            *reason = QStringLiteral("\"%1\" is no regular file").arg(source);
        return false;
    }
    if (::link(from.constData(), to.constData()) == 0)
        return true;
    if (errno == EEXIST) {
        if (reason)
            *reason = QStringLiteral("\"%1\" exists already").arg(target);
        return false;
    }
    return FileCopy::copy(source, target, reason);
}
