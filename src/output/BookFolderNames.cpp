/*
 * Judges by name alone, without touching the disk, whether a path relative to a book folder is one
 * the writer could have produced.
 */
#include "output/BookFolderNames.h"

#include <QStringList>

bool BookFolderNames::isIndexPage(const QString &name)
{
    return name.endsWith(indexSuffix()) && !name.contains(QLatin1Char('/'));
}

bool BookFolderNames::isBookFile(const QString &relative)
{
    const qsizetype slash = relative.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return isIndexPage(relative) || relative == viewerMovie() || relative == viewerContentMovie();
    const QString folder = relative.left(slash);
    // "files/" alone is refused, because something must follow the slash.
    return slash + 1 < relative.size()
           && (folder == resourceFolder() || folder == phoneFolder() || folder == scriptsFolder());
}
