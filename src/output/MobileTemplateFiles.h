#pragma once

#include <QString>

// Puts the files of a mobile viewer template into a book's "mobile/" folder.
// A template is either a folder tree or one packed file "Flip.zhpm" in its
// folder: a zip archive, usually sealed under the owner key (tag "sdapp").
// An archive whose files sit one folder deep is flattened, so the viewer's
// "index.html" always ends up at the top of the target.
class MobileTemplateFiles
{
public:
    static QString packedFileName() { return QStringLiteral("Flip.zhpm"); }

    // Replaces `target` with the files of the template in `templateFolder`.
    // Errors leave what could be written; nothing outside `target` is touched.
    static void copyTo(const QString &templateFolder, const QString &target);
    // Moves the files of the folder holding an "index.html" below `target` to
    // its top when the top has none, and removes what the top held before.
    static void flatten(const QString &target);

private:
    static void unpack(const QString &packedFile, const QString &target);
};
