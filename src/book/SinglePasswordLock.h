#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a single-password book carries of its password: the salt and rounds
// of its PasswordKey, the key's check and the page key wrapped under it. The
// same four values go into the book's configuration ("passwordSalt",
// "passwordRounds", "singlePasswordCheck", "singlePasswordKey") and into the
// viewer's settings.
struct SinglePasswordLock
{
    // Nothing for an empty password or page key, or a page key too long to wrap.
    static std::optional<SinglePasswordLock> make(const QString &password, const QString &pageKey,
                                                  const QByteArray &salt, int rounds);
    // From the texts a book carries; nothing when any of them is malformed.
    static std::optional<SinglePasswordLock> fromTexts(const QString &salt, const QString &rounds,
                                                       const QString &check, const QString &wrappedKey);

    // The page key for the right password; nothing for a wrong one.
    std::optional<QString> open(const QString &password) const;

    QString saltText() const { return QString::fromLatin1(salt.toBase64()); }
    QString roundsText() const { return QString::number(rounds); }
    QString checkText() const { return QString::fromLatin1(check.toBase64()); }
    // Upper-case hexadecimal, as the page key's earlier wrapping was written.
    QString wrappedKeyText() const;

    QByteArray salt;
    int rounds = 0;
    QByteArray check;
    QByteArray wrappedKey;
};
