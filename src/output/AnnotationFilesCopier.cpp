/*
 * Collects the files that a book's annotations need and copies them one after another into the
 * page configuration folder, passing over whatever is not a regular file.
 */
#include "output/AnnotationFilesCopier.h"

#include "output/BookFileCopy.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/StopFlag.h"
#include "platform/PathEntry.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

void AnnotationFilesCopier::copyAnnotationFilesTo(const FlashPagesAnnotations *annotations,
                                                  const QString &pageConfigFolder, const StopFlag *stop)
{
    if (!annotations)
        return;
    BookFileCopy::ensureFolder(pageConfigFolder);
    QStringList paths = annotations->needFiles();
    paths.removeDuplicates();
    for (const QString &path : std::as_const(paths)) {
        if (!PathEntry::isRegularFile(path))
            continue;
        // Looked at between files only: a copy already begun is completed, and earlier copies
        // stay.
        if (stop && stop->isSet())
            return;
        const QString target = pageConfigFolder + QLatin1Char('/') + QFileInfo(path).fileName();
        // A source already in place must be skipped, or the removal below could delete the only
        // copy.
        if (BookFileCopy::isSamePath(path, target))
            continue;
        if (QFileInfo::exists(target) && BookFileCopy::liesInTemporaryFolder(target))
            QFile::remove(target);
        BookFileCopy::copyIfMissing(path, target);
    }
}
