#pragma once

#include <QByteArray>
#include <QString>

// The key envelope of one reader of a user-list book. Envelopes are written as
//   p2.<rounds>.<salt>.<check>.<wrapped page key>
// (Base64 parts): the PasswordKey of user, tab, password over the salt gives
// the check that picks the reader's envelope and the pad that wraps the page
// key. The envelopes of one book share its salt, so the viewer derives the key
// once for them all. Earlier books carry the older form, still read: a
// 24-character head (Base64 of the MD5 of user, tab, password) followed by
// the page key under RC4 with a key built from head and password.
class UserKeyEnvelope
{
public:
    static constexpr qsizetype headLength = 24;

    // The envelope; empty when the page key is empty or too long, or the salt
    // or rounds are unusable.
    static QString encode(const QString &user, const QString &password, const QString &pageKey,
                          const QByteArray &salt, int rounds);
    // Whether the envelope is the one of this user and password, in either form.
    static bool matches(const QString &envelope, const QString &user, const QString &password);
    // The page key in `envelope`; empty when it does not match or the cipher fails.
    static QString decodePageKey(const QString &envelope, const QString &user, const QString &password);

private:
    static QString secret(const QString &user, const QString &password);
    // The older form's head: Base64 of the MD5 digest of user, tab, password.
    static QString legacyHead(const QString &user, const QString &password);
    static QString legacyPageKey(const QString &envelope, const QString &user, const QString &password);
    // 128 bytes: head and password repeated, each character taken by its low 8 bits.
    static QByteArray legacyCipherKey(const QString &head, const QString &password);
};
