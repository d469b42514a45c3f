#pragma once

#include "pages/ConvertFailure.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Which chosen or dropped paths can become pages: image files of the kinds
// an import takes, and the images a chosen folder holds. Whatever cannot be
// used is set apart with the reason, so the caller can name it while the
// rest is kept.
class ImportImageFiles
{
public:
    struct Refusal
    {
        QString path;
        QString reason;
    };
    struct Gathered
    {
        QStringList files;
        QList<Refusal> refused;
    };

    // The extensions an import takes ("bmp", "jpg", "jpeg", "gif", "png").
    static QStringList imageTypes();
    // Files pass when problemOf() finds nothing. A folder gives its own image
    // files (those of the kinds above, not those in its subfolders) in name
    // order; one without any is refused.
    static Gathered gather(const QStringList &paths);
    // Why the file cannot become a page: missing, unreadable, of another
    // kind, or not an image the program can decode. Nothing when it can.
    static std::optional<QString> problemOf(const QString &path);
    // The files of an import of `files` that `failure` (the failed page
    // list of an image import) names, each with the reason problemOf()
    // finds now, or a general one.
    static QList<Refusal> failedFiles(const ConvertFailure &failure, const QStringList &files);
    // "name: reason" lines, the first `most` of them, and a count of the others.
    static QString describe(const QList<Refusal> &refused, int most = 10);
};
