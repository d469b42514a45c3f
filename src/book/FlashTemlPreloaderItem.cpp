/*
 * Builds the preloader catalogue from up to three folders and looks entries up by name.
 * collectPreloaders passes one set of taken names through all the scans, so the folder order
 * decides which movie keeps a name.
 */
#include "book/FlashTemlPreloaderItem.h"

#include "book/FolderListing.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {
void appendPreloadersBelow(const QString &folder, QSet<QString> &takenNames, QList<FlashTemlPreloaderItem> &list)
{
    const QString root = QDir::cleanPath(folder);
    for (const QString &relative : FolderListing::relativeFilePaths(root)) {
        if (!FolderListing::hasExtension(relative, {QStringLiteral("SWF")}))
            continue;
        const QFileInfo movie(root + QLatin1Char('/') + relative);
        // Only the last extension is cut and the folder is ignored: "spin.v2.swf" is named
        // "spin.v2" and needs "spin.v2.png" in the same folder.
        const QString name = movie.completeBaseName();
        if (takenNames.contains(name))
            continue;
        takenNames.insert(name);
        const QString shot = movie.path() + QLatin1Char('/') + name + QStringLiteral(".png");
        if (!QFileInfo(shot).isFile())
            continue;
        FlashTemlPreloaderItem item;
        item.setPrlName(name);
        item.setPrlFile(movie.filePath());
        item.setPrlShot(shot);
        list.append(item);
    }
}
} // namespace

void FlashTemlPreloaderItem::collectPreloaders(const QString &extraFolder, QList<FlashTemlPreloaderItem> &list)
{
    // Starts empty whatever `list` already holds, so collecting twice into one list repeats
    // entries; preloaderNamed then finds the earlier one.
    QSet<QString> takenNames;
    appendPreloadersBelow(AppPaths::resourcePath(QStringLiteral("dataFiles/Preloaders")), takenNames, list);
    appendPreloadersBelow(AppUtility::userAppResourcePath(QStringLiteral("dataFiles/Preloaders")), takenNames, list);
    if (!extraFolder.isEmpty())
        appendPreloadersBelow(extraFolder, takenNames, list);
}

int FlashTemlPreloaderItem::preloaderNamed(const QString &name, const QList<FlashTemlPreloaderItem> &list)
{
    // "Default" is an ordinary name here: without such an entry the result is -1.
    const QString wanted = name.isEmpty() ? QStringLiteral("Default") : name;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).prlName() == wanted)
            return int(i);
    }
    return -1;
}
