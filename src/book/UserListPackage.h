#pragma once

#include "book/BookSecurityUser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

class BookSecurity;

// The package an author hands out and later imports again: a zip archive with
// "readme.txt" (every account and its password, for the author), "users.txt"
// (the book's users file, envelopes only) and "UserList.scsd" (the whole list,
// gzip-compressed and sealed by the security library under the tag "svapp").
//
// The package is built in memory and written once, private to the user (mode
// 0600): the passwords never pass through a work folder.
class UserListPackage
{
public:
    static QString defaultFileName() { return QStringLiteral("users_list.zip"); }
    // The extension of a sealed list, in any letter case.
    static bool isSealedListName(const QString &path);

    static QString readmeText(const QList<BookSecurityUser> &users);
    // Renews the envelopes, then writes the archive (replacing one at `path`).
    // A failed sealing only leaves the sealed list out. False when the
    // archive cannot be written.
    static bool exportTo(BookSecurity &security, const QString &path);

    // The list sealed in a "UserList.scsd" file (or in such an entry of a
    // package); nothing, with the reason in `why`, when the file cannot be
    // read, opened or expanded, or holds no entries.
    static std::optional<QList<BookSecurityUser>> readSealedList(const QString &path, QString *why = nullptr);
    static std::optional<QByteArray> sealList(const QList<BookSecurityUser> &users);
    static std::optional<QList<BookSecurityUser>> openSealedList(const QByteArray &sealed, QString *why = nullptr);
};
