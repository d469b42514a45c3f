#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The string-table keys that the program's sources ask for, read from the
// sources themselves:
//   loadAppString(QStringLiteral("Prefix-English"), QStringLiteral("English"))
//   loadAppText("Prefix-", "English")
//   a wrapper such as
//     QString batchText(const char *english) { return loadAppText("batchD-", english); }
//   called with a literal, batchText("Start"), also through a second wrapper
//   that hands its own parameter on (textButton("Add", ...) calling batchText(title));
//   and the texts of a window layout (.ui) that its window's one wrapper
//   (in the .cpp of the same name) looks up.
// Keys made at run time from data (template properties, language names) are
// not seen; the window walk in German finds those that windows show.
struct SourceTextKey
{
    QString key;
    // The text passed as the default; null when the source does not tell.
    QString english;
    QString file;
};

class SourceTextKeys
{
public:
    // Every key of the .cpp, .h and .ui files below `sourceFolder`, but those
    // below the folders `skipped` (relative to `sourceFolder`'s parent, "src/ui/online").
    static QList<SourceTextKey> scanFolder(const QString &sourceFolder, const QStringList &skipped);
    // The keys of one C++ source text.
    static QList<SourceTextKey> scanSource(const QString &text, const QString &file);
    // The keys of one window layout whose texts are looked up under `prefix`.
    static QList<SourceTextKey> scanLayout(const QString &layoutXml, const QString &prefix, const QString &file);
    // The literal prefixes of the wrappers defined in a C++ source text.
    static QStringList wrapperPrefixes(const QString &text);
};
