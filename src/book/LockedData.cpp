/*
 * Encrypts and decrypts single pieces of book data, each under the book's page key joined with the
 * piece's salt. Sealing and opening share one helper.
 */
#include "book/LockedData.h"

#include "book/BookSecurity.h"
#include "platform/security/SecurityBridge.h"

#include <QRandomGenerator>

namespace {
std::optional<QByteArray> cipherOf(const QByteArray &data, const QString &salt, const BookSecurity &security)
{
    if (security.rc4String().isEmpty())
        return std::nullopt;
    // The salt goes in as its sixteen text characters, not as eight bytes, so opening needs
    // exactly the text that sealing produced.
    return securityCryptData(data, security.rc4String().toUtf8() + salt.toLatin1());
}
} // namespace

std::optional<LockedData> LockedData::seal(const QByteArray &plain, const BookSecurity &security)
{
    // Zero padding keeps the length fixed: 255 becomes "00000000000000ff".
    const QString salt = QStringLiteral("%1").arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
    const auto cipher = cipherOf(plain, salt, security);
    if (!cipher)
        return std::nullopt;
    return LockedData{salt, *cipher};
}

std::optional<QByteArray> LockedData::open(const QString &salt, const QByteArray &cipher, const BookSecurity &security)
{
    // RC4 reverses itself under the same key.
    return cipherOf(cipher, salt, security);
}

QString LockedData::scriptArguments() const
{
    // Neither hexadecimal digits nor Base64 need escaping inside double quotes.
    return QStringLiteral("\"%1\", \"%2\"").arg(salt, QString::fromLatin1(cipher.toBase64()));
}
