#pragma once

#include <QString>

// The key envelope of one reader of a user-list book: a 24-character head that
// depends only on user name and password, followed by the book's page key
// enciphered (RC4) under a key built from the head and the password, in Base64.
// The book viewer opens it the same way, so the form is fixed.
class UserKeyEnvelope
{
public:
    static constexpr qsizetype headLength = 24;

    // Base64 of the MD5 digest of user, tab, password.
    static QString head(const QString &user, const QString &password);
    // The envelope; the head alone for an empty page key, empty when the cipher fails.
    static QString encode(const QString &user, const QString &password, const QString &pageKey);
    // The page key in `envelope`; empty when there is none or the cipher fails.
    static QString decodePageKey(const QString &envelope, const QString &user, const QString &password);

private:
    // 128 bytes: head and password repeated, each character taken by its low 8 bits.
    static QByteArray cipherKey(const QString &head, const QString &password);
};
