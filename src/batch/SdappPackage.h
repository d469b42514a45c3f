#pragma once

#include <QString>

// The sealed offline book: the bytes of a book archive sealed under a
// password (the owner key when none is given) with the tag "sdapp".
class SdappPackage
{
public:
    // The key a package is sealed under: the password, else the owner key.
    static QString sealKey(const QString &password);
    // Seals the archive as `target`, which is replaced only when the package
    // is whole, and then removes the archive. On any failure nothing is
    // written and the archive stays; the result is then empty, else
    // `target`. The password is never logged.
    static QString sealZip(const QString &zipPath, const QString &target, const QString &password);
};
