#pragma once

#include <QString>

// Tells an earlier output of this program, which a new conversion may
// replace, from a user's own file or folder of the same name. As with the
// book folder, an output of ours is known by the book in it: an index page
// with the book's configuration (or its file list, or the HTML5 viewer's
// settings). The archive holds that book at its top level, the application
// bundle in Contents/Resources, the executable among the files appended to
// the book program; a sealed book is one sealed under the conversion's key.
class EarlierOutput
{
public:
    // The problem text when `path`, where a conversion writes its output of
    // `kind` (ConvertParament's numbers), holds anything but an earlier
    // output of that kind; empty when nothing is there or it may be replaced.
    // `sealKey` is the key a sealed book of this conversion is sealed under.
    static QString refusal(const QString &path, int kind, const QString &sealKey = QString());

    static bool isBookArchive(const QString &path);
    static bool isBookApplication(const QString &path);
    static bool isBookExecutable(const QString &path);
    static bool isSealedBook(const QString &path, const QString &sealKey);
};
