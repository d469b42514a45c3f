#pragma once

#include <QString>

// The sealed offline book: the bytes of a book archive sealed under a
// password (the owner key when none is given) with the tag "sdapp".
class SdappPackage
{
public:
    // The package path beside `zipPath`: its extension "zip" turned into "sdapp".
    static QString packagePathOf(const QString &zipPath);
    // Seals the archive into packagePathOf(zipPath) and then removes the
    // archive. On any failure nothing is written and the archive stays;
    // the result is then empty. The password is never logged.
    static QString sealZip(const QString &zipPath, const QString &password);
};
