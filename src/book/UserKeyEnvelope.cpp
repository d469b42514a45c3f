/*
 * Builds, recognises and opens the text that holds a book's page key for one reader. matches and
 * decodePageKey first look at the prefix: text beginning with "p2." goes through Envelope::parse
 * and a PasswordKey made from the stored salt and rounds, other text is taken as the older form.
 * Nothing is kept between calls. Malformed text and a wrong password give the same answer, false
 * or an empty string.
 */
#include "book/UserKeyEnvelope.h"

#include "book/PasswordKey.h"
#include "book/StrictBase64.h"
#include "core/AppUtility.h"
#include "platform/security/SecurityBridge.h"

#include <QStringList>

#include <optional>

namespace {
constexpr qsizetype kLegacyCipherKeySize = 128;
const QString kPrefix = QStringLiteral("p2");

// The parts of an envelope of the current form.
struct Envelope
{
    static std::optional<Envelope> parse(const QString &text)
    {
        // Base64 has no full stop among its characters, so a well-formed envelope splits into
        // exactly five parts; "p2.1000.c2FsdA==" gives three and is refused.
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() != 5 || parts.at(0) != kPrefix)
            return std::nullopt;
        bool isNumber = false;
        const int rounds = parts.at(1).toInt(&isNumber);
        const auto salt = strictBase64(parts.at(2));
        const auto check = strictBase64(parts.at(3));
        const auto wrapped = strictBase64(parts.at(4));
        if (!isNumber || !PasswordKey::isValidRounds(rounds) || !salt || salt->isEmpty() || !check || !wrapped)
            return std::nullopt;
        return Envelope{rounds, *salt, *check, *wrapped};
    }

    int rounds;
    QByteArray salt;
    QByteArray check;
    QByteArray wrapped;
};

// A head of the older form is Base64 and holds no full stop, so it cannot be mistaken for the
// prefix with its stop, even if it begins with "p2".
bool isCurrentForm(const QString &envelope)
{
    return envelope.startsWith(kPrefix + QLatin1Char('.'));
}
} // namespace

QString UserKeyEnvelope::secret(const QString &user, const QString &password)
{
    return user + QLatin1Char('\t') + password;
}

QString UserKeyEnvelope::encode(const QString &user, const QString &password, const QString &pageKey,
                                const QByteArray &salt, int rounds)
{
    if (pageKey.isEmpty() || salt.isEmpty())
        return QString();
    const PasswordKey key(secret(user, password), salt, rounds);
    const auto wrapped = key.wrap(pageKey.toUtf8());
    if (!wrapped)
        return QString();
    return QStringList{kPrefix, QString::number(rounds), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(key.check().toBase64()), QString::fromLatin1(wrapped->toBase64())}
        .join(QLatin1Char('.'));
}

bool UserKeyEnvelope::matches(const QString &envelope, const QString &user, const QString &password)
{
    if (!isCurrentForm(envelope))
        return envelope.startsWith(legacyHead(user, password));
    const auto parts = Envelope::parse(envelope);
    return parts && PasswordKey(secret(user, password), parts->salt, parts->rounds).check() == parts->check;
}

QString UserKeyEnvelope::decodePageKey(const QString &envelope, const QString &user, const QString &password)
{
    if (!isCurrentForm(envelope))
        return legacyPageKey(envelope, user, password);
    const auto parts = Envelope::parse(envelope);
    if (!parts)
        return QString();
    const PasswordKey key(secret(user, password), parts->salt, parts->rounds);
    // The check has to agree before unwrapping, because the pad of a wrong password would yield
    // other bytes rather than a failure.
    if (key.check() != parts->check)
        return QString();
    // The pad is applied the same way in both directions, so wrap undoes what encode did with it.
    const auto pageKey = key.wrap(parts->wrapped);
    return pageKey ? QString::fromUtf8(*pageKey) : QString();
}

QString UserKeyEnvelope::legacyHead(const QString &user, const QString &password)
{
    return AppUtility::encodeBase64StringFrom(AppUtility::MD5DataOfString(secret(user, password)));
}

QByteArray UserKeyEnvelope::legacyCipherKey(const QString &head, const QString &password)
{
    const QString text = head + password;
    QByteArray key(kLegacyCipherKeySize, Qt::Uninitialized);
    // With the 24-character head and the password "abc", text has 27 characters: key[24] is 'a'
    // and key[27] starts over with the head's first character. The head keeps text from being
    // empty, which would make the remainder divide by zero.
    for (qsizetype i = 0; i < kLegacyCipherKeySize; ++i)
        key[i] = static_cast<char>(text.at(i % text.size()).unicode() & 0xff);
    return key;
}

QString UserKeyEnvelope::legacyPageKey(const QString &envelope, const QString &user, const QString &password)
{
    const QString head = legacyHead(user, password);
    if (!envelope.startsWith(head))
        return QString();
    const QByteArray wrapped = AppUtility::decodebase64String(envelope.mid(headLength));
    if (wrapped.isEmpty())
        return QString();
    const auto pageKey = securityCryptData(wrapped, legacyCipherKey(head, password));
    return pageKey ? QString::fromUtf8(*pageKey) : QString();
}
