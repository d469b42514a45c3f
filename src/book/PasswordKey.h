#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What a book keeps of a password: a key drawn from it by PBKDF2-HMAC-SHA-256
// over a random salt of the book's own, slow on purpose, so that a password
// cannot be looked up or tried quickly from the published files. The key
// gives two unrelated values: a check that tells a right password from a
// wrong one, and a pad that wraps the page key. The book viewer derives the
// same, so the form is fixed.
class PasswordKey
{
public:
    // Rounds of new books, chosen by measuring (bench/viewer/unlock): with the
    // processor slowed four times, as a phone's, unlocking in the viewer's
    // own code (no browser cipher) stays under half a second.
    static constexpr int defaultRounds = 60000;
    // Rounds accepted from a book: a forged count must not hang the program.
    static constexpr int maxRounds = 2000000;
    static constexpr qsizetype saltSize = 16;
    static constexpr qsizetype checkSize = 16;
    // The longest page key a pad wraps.
    static constexpr qsizetype maxWrapped = 32;

    // `secret` as UTF-8; nothing derived when `rounds` is out of range.
    PasswordKey(const QString &secret, const QByteArray &salt, int rounds);

    static QByteArray newSalt();
    static bool isValidRounds(int rounds) { return rounds >= 1 && rounds <= maxRounds; }

    bool isValid() const { return !m_key.isEmpty(); }
    QByteArray check() const;
    // The page key XOR the pad; nothing for a key longer than maxWrapped or
    // an invalid derivation. Unwrapping is the same operation.
    std::optional<QByteArray> wrap(const QByteArray &pageKey) const;

private:
    QByteArray mac(const QByteArray &label) const;

    QByteArray m_key;
};
