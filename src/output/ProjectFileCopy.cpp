/*
 * Gives a project its own names for a book's files, in folders made for it.
 */
#include "output/ProjectFileCopy.h"

#include "platform/FileLink.h"
#include "platform/TempFolders.h"

#include <QFileInfo>

QString ProjectFileCopy::newFolder()
{
    return TempFolders::makeUnique(QStringLiteral("project/files"));
}

QString ProjectFileCopy::keep(const QString &file, const QString &folder, bool inPlace)
{
    // An empty `folder` is newFolder()'s failure answer, so the file is then used in place.
    if (inPlace || folder.isEmpty())
        return file;
    const QString copy = folder + QLatin1Char('/') + QFileInfo(file).fileName();
    return FileLink::linkOrCopy(file, copy) ? copy : file;
}
