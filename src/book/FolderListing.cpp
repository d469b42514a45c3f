/*
 * Lists the files below a folder by recursion, and tests file extensions.
 */
#include "book/FolderListing.h"

#include <QDir>
#include <QFileInfo>

namespace {
void collect(const QDir &root, const QString &relative, QStringList &paths)
{
    const QDir folder(root.filePath(relative));
    // Paths are built with "/" on every platform; files directly in the root get no prefix.
    const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden, QDir::Name))
        paths.append(prefix + name);
    for (const QFileInfo &sub : folder.entryInfoList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name)) {
        // Skipping links also keeps a link to a parent folder from causing endless recursion.
        if (!sub.isSymLink())
            collect(root, prefix + sub.fileName(), paths);
    }
}
} // namespace

QStringList FolderListing::relativeFilePaths(const QString &folder)
{
    QStringList paths;
    if (QFileInfo(folder).isDir())
        collect(QDir(folder), QString(), paths);
    return paths;
}

bool FolderListing::hasExtension(const QString &path, const QStringList &upperExtensions)
{
    // The suffix is what follows the last dot, without the dot, so the list must hold "JPG", not
    // ".JPG".
    return upperExtensions.contains(QFileInfo(path).suffix().toUpper());
}
