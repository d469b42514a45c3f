/*
 * Sorts chosen paths into images that can become pages and refusals with a reason. Folders are
 * expanded one level, and each image found goes through the same check as a path given directly,
 * so both lists follow the order of the input. After an import, the same check runs again to
 * explain which files failed, and the refusals become lines of text. Nothing is kept between
 * calls: the disk is looked at afresh each time.
 */
#include "pages/ImportImageFiles.h"

#include "core/AppStrings.h"
#include "pages/FileNameOrder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace {
QString text(const char *english)
{
    return loadAppText("ImportImageF-", english);
}

// Only the part after the last dot counts, in any letter case: "Photo.JPG" passes, "scan.png.txt"
// does not.
bool isImageType(const QString &path)
{
    return ImportImageFiles::imageTypes().contains(QFileInfo(path).suffix().toLower());
}

QStringList imagesOfFolder(const QString &folder)
{
    QStringList images;
    // Hidden files are listed too. Files without read permission are left out here, so they never
    // show up as refusals of their own.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Readable | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (isImageType(entry.fileName()))
            images.append(entry.absoluteFilePath());
    }
    std::sort(images.begin(), images.end(), &FileNameOrder::lessThan);
    return images;
}
} // namespace

QStringList ImportImageFiles::imageTypes()
{
    return {QStringLiteral("bmp"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("gif"),
            QStringLiteral("png")};
}

// The first test that fails gives the reason, so the order matters: the later tests rely on an
// existing, regular file. The picture itself is never decoded in full.
std::optional<QString> ImportImageFiles::problemOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return text("the file is not there any more");
    if (!info.isFile())
        return text("it is not a file");
    if (!isImageType(path))
        return text("only BMP, JPEG, GIF and PNG images can become pages");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return text("the file cannot be read: %1").arg(file.errorString());
    if (file.size() == 0)
        return text("the file is empty");
    QImageReader reader(&file);
    // The content decides the format, so a PNG saved as "a.jpg" still passes.
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!reader.canRead() || !size.isValid() || size.isEmpty())
        return text("it is damaged or not an image the program can read");
    return std::nullopt;
}

ImportImageFiles::Gathered ImportImageFiles::gather(const QStringList &paths)
{
    Gathered gathered;
    const auto take = [&gathered](const QString &file) {
        if (const std::optional<QString> problem = problemOf(file))
            gathered.refused.append({file, *problem});
        else
            gathered.files.append(file);
    };
    for (const QString &path : paths) {
        // A missing path is no folder either, so it goes to problemOf(), which names the reason.
        if (!QFileInfo(path).isDir()) {
            take(path);
            continue;
        }
        const QStringList images = imagesOfFolder(path);
        if (images.isEmpty())
            gathered.refused.append({path, text("the folder holds no BMP, JPEG, GIF or PNG images")});
        for (const QString &image : images)
            take(image);
    }
    return gathered;
}

QList<ImportImageFiles::Refusal> ImportImageFiles::failedFiles(const ConvertFailure &failure, const QStringList &files)
{
    QList<Refusal> failed;
    for (const QVariant &position : failure.details().value(QStringLiteral("list")).toList()) {
        // Positions count from 1. With 3 files and the list 2, 5, index 1 is reported and index 4
        // is skipped; a value that is no number reads as 0 and is skipped too.
        const int index = position.toInt() - 1;
        if (index < 0 || index >= files.size())
            continue;
        const QString &file = files.at(index);
        failed.append({file, problemOf(file).value_or(text("it could not be made into a page"))});
    }
    return failed;
}

QString ImportImageFiles::describe(const QList<Refusal> &refused, int most)
{
    QStringList lines;
    for (qsizetype i = 0; i < refused.size() && i < most; ++i) {
        const QFileInfo info(refused.at(i).path);
        // A path ending in a slash has no file name, so it is shown whole.
        const QString name = info.fileName().isEmpty() ? refused.at(i).path : info.fileName();
        // Both values go in with one arg() call, so a "%2" inside a file name is not taken for a
        // place to fill.
        lines.append(QStringLiteral("%1: %2").arg(name, refused.at(i).reason));
    }
    // 12 refusals with `most` at 10 give ten lines and "and 2 more".
    if (refused.size() > most)
        lines.append(text("and %1 more").arg(refused.size() - most));
    return lines.join(QLatin1Char('\n'));
}
