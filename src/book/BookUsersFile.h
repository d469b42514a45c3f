#pragma once

#include "book/BookSecurityUser.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The users file of a user-list book ("files/extfiles/users.txt"): UTF-8, one
// line "<user> <envelope>" ended by CR LF per reader. It never holds a password.
class BookUsersFile
{
public:
    // A line for every entry with both a name and an envelope.
    static QByteArray toData(const QList<BookSecurityUser> &users);
    // Writes toData() atomically.
    static bool write(const QList<BookSecurityUser> &users, const QString &path);
    // Entries with an unknown password, one per line that splits at blanks into
    // exactly two parts; other lines are skipped. Nothing when the file cannot be read.
    static std::optional<QList<BookSecurityUser>> read(const QString &path);
};
