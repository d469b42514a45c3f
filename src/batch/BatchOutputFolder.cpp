/*
 * Recognises an earlier book by the files it left and clears the folders generated for it.
 * clearEarlierBook asks holdsOurBook first and deletes nothing unless that says yes; the index
 * page itself stays in place. Symbolic links count neither as the files looked for nor as folders
 * to delete.
 */
#include "batch/BatchOutputFolder.h"

#include <QDir>
#include <QFileInfo>

namespace {
QString indexPageName(const QString &name)
{
    // "tour" becomes "tour.html", while "Tour.HTML" is kept as it is.
    if (name.isEmpty())
        return QStringLiteral("index.html");
    return name.endsWith(QStringLiteral(".html"), Qt::CaseInsensitive) ? name : name + QStringLiteral(".html");
}

bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

// A real folder below `folder`, not a link that leads elsewhere.
void removeOwnFolder(const QDir &folder, const QString &name)
{
    const QFileInfo info(folder.filePath(name));
    if (info.isDir() && !info.isSymLink())
        QDir(info.filePath()).removeRecursively();
}
} // namespace

bool BatchOutputFolder::holdsOurBook(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const bool indexPage = isPlainFile(dir.filePath(indexPageName(name)))
                           || isPlainFile(dir.filePath(QStringLiteral("index.html")));
    const bool configuration = isPlainFile(dir.filePath(QStringLiteral("files/book.bin")))
                               || isPlainFile(dir.filePath(QStringLiteral("files/config.xml")));
    return indexPage && configuration;
}

bool BatchOutputFolder::clearEarlierBook(const QString &folder, const QString &name, bool mobile)
{
    // The check has to come before the removal: it looks for files inside "files", which is
    // normally gone afterwards, so a second call on the same folder returns false.
    if (!holdsOurBook(folder, name))
        return false;
    const QDir dir(folder);
    removeOwnFolder(dir, QStringLiteral("files"));
    if (mobile)
        removeOwnFolder(dir, QStringLiteral("mobile"));
    return true;
}
