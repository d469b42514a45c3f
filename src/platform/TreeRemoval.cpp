/*
 * Deletes a file, a link or a whole tree: remove() and removeContents() call each other, one
 * folder level at a time.
 */
#include "TreeRemoval.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr mode_t kOwnerOnly = 0700;
} // namespace

bool TreeRemoval::remove(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return true;
    // A link counts as a non-folder here, so it is unlinked and its target stays.
    if (!S_ISDIR(st.st_mode))
        return ::unlink(native.constData()) == 0;
    // Entries can be listed and deleted only with the owner's full rights on their folder.
    if ((st.st_mode & 0777) != kOwnerOnly)
        ::chmod(native.constData(), kOwnerOnly);
    removeContents(path);
    // Anything left inside makes rmdir() fail, so the result of removeContents() is not needed.
    return ::rmdir(native.constData()) == 0;
}

bool TreeRemoval::removeContents(const QString &path)
{
    const QDir folder(path);
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    for (const QString &name : folder.entryList(everything))
        remove(path + QLatin1Char('/') + name);
    return folder.isEmpty(everything);
}

void TreeRemoval::openFolder(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), kOwnerOnly);
}
