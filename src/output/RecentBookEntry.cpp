/*
 * Turns a path into a recent-list entry by cleaning it, finding the book's folder, and preferring
 * the start page's title to a name taken from the path.
 */
#include "output/RecentBookEntry.h"

#include "output/ProjectInformation.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool hasSuffix(const QFileInfo &info, QLatin1String suffix)
{
    return info.suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// The name a book goes by before its start page is asked.
QString nameOfPath(const QFileInfo &info)
{
    // Tested before existence, so a missing page is still named after itself.
    if (hasSuffix(info, QLatin1String("html")))
        return info.completeBaseName();
    if (!info.exists())
        return info.fileName();
    if (info.isDir())
        return hasSuffix(info, QLatin1String("app")) ? info.completeBaseName() : info.fileName();
    return info.completeBaseName();
}
} // namespace

RecentProjectItem RecentBookEntry::forBook(const QString &path)
{
    // Cleaning drops a trailing slash, which would otherwise leave the file name empty.
    const QFileInfo given(QDir::cleanPath(path));
    const QString bookPath = hasSuffix(given, QLatin1String("html")) ? given.path() : given.filePath();
    QString name = nameOfPath(given);
    const QString title = ProjectInformation::loadFromFolder(bookPath).value(QStringLiteral("title")).toString().trimmed();
    // A title of blanks is empty once trimmed and leaves the path's name.
    if (!title.isEmpty())
        name = title;
    return RecentProjectItem(name, bookPath);
}
