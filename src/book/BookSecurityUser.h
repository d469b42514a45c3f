#pragma once

#include <QString>

// One reader of a user-list book: a name, a password and the envelope that
// wraps the book's page key for them. An entry read from a users file knows no
// password: it holds unknownPassword() instead.
struct BookSecurityUser
{
    QString user;
    QString password;
    QString encode;
    // The page key the envelopes of the list wrap, set by applyAllPageKeyWith.
    QString pageKey;

    static QString unknownPassword() { return QStringLiteral("\t"); }
    bool hasKnownPassword() const { return password != unknownPassword(); }

    bool operator==(const BookSecurityUser &) const = default;
};
