/*
 * Hands out the help tips in rotation, across runs too, by reading the next tip's index from a
 * file in the application folder, storing the one after it and returning the tip read.
 */
#include "pages/ImageHelpGuide.h"

#include "core/AppStrings.h"
#include "platform/AtomicFile.h"

#include <QDir>
#include <QFile>

namespace {
QString indexFile(const QString &appFolder)
{
    return QDir(appFolder).filePath(QStringLiteral(".imageHelp"));
}
} // namespace

QStringList ImageHelpGuide::helpGuide()
{
    QStringList tips;
    for (const char *tip : {"To get started, Please drag and drop the image files here or add the image files from \"Add\" button.",
                            "Click the header of table view to sort the result. It will remove the files with the same name!",
                            "Double click the row of table view to preview the file."}) {
        const QString english = QString::fromUtf8(tip);
        tips.append(loadAppString(english, english));
    }
    return tips;
}

int ImageHelpGuide::readHelpIndex(const QString &appFolder)
{
    QFile file(indexFile(appFolder));
    if (!file.exists()) {
        saveHelpIndex(appFolder, 0);
        return 0;
    }
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    bool isNumber = false;
    const int index = QString::fromUtf8(file.read(32)).trimmed().toInt(&isNumber);
    // Text that is no number, a negative number or one past the limit counts as 0, so a damaged
    // file starts the rotation again instead of failing.
    return isNumber && index >= 0 && index < ImageHelpLimited ? index : 0;
}

void ImageHelpGuide::saveHelpIndex(const QString &appFolder, int index)
{
    QDir().mkpath(appFolder);
    AtomicFile::write(indexFile(appFolder), QString::number(index).toUtf8());
}

QString ImageHelpGuide::nextTip(const QString &appFolder)
{
    const int index = readHelpIndex(appFolder);
    saveHelpIndex(appFolder, index + 1 < ImageHelpLimited ? index + 1 : 0);
    // at() needs an index within the list, so ImageHelpLimited must not exceed the number of tips
    // in helpGuide().
    return helpGuide().at(index);
}
