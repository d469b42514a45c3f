/*
 * Mirrors a scene's resource tree into the book, asking the stop flag before each entry; files
 * copied before a stop remain.
 */
#include "output/SceneFilesCopier.h"

#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

bool SceneFilesCopier::copySceneFiles(const QString &sceneFolder, const QString &scenesTarget, const StopFlag *stop)
{
    if (sceneFolder.isEmpty()) {
        // Only a target in a temporary folder is deleted, so having no scene never clears a
        // published book's folder.
        if (BookFileCopy::liesInTemporaryFolder(scenesTarget))
            QDir(scenesTarget).removeRecursively();
        return true;
    }
    // Picture-only scenes have their files here too, not only movie scenes.
    const QDir source(sceneFolder + QStringLiteral("/Resources"));
    if (!source.exists())
        return true;
    BookFileCopy::ensureFolder(scenesTarget);
    // Hidden entries must be asked for explicitly, or they would be left out.
    QDirIterator it(source.absolutePath(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        if (stop && stop->isSet())
            return false;
        const QFileInfo entry(it.next());
        const QString target = scenesTarget + QLatin1Char('/') + source.relativeFilePath(entry.absoluteFilePath());
        // Links are neither copied nor followed.
        if (entry.isSymLink())
            continue;
        if (entry.isDir())
            BookFileCopy::ensureFolder(target);
        else
            BookFileCopy::replaceFile(entry.absoluteFilePath(), target);
    }
    return true;
}
