/*
 * Stores a page key wrapped under a password, together with the salt, the rounds and a check value
 * needed to open it again. A lock comes either from make, which wraps a new key, or from
 * fromTexts, which validates stored fields; open then derives the key again from the password and
 * these stored values. Each failure gives nullopt without a reason.
 */
#include "book/SinglePasswordLock.h"

#include "book/HexKeyText.h"
#include "book/PasswordKey.h"
#include "book/StrictBase64.h"

std::optional<SinglePasswordLock> SinglePasswordLock::make(const QString &password, const QString &pageKey,
                                                           const QByteArray &salt, int rounds)
{
    if (password.isEmpty() || pageKey.isEmpty())
        return std::nullopt;
    const PasswordKey key(password, salt, rounds);
    // The key is wrapped as UTF-8 bytes, and open decodes it the same way.
    const auto wrapped = key.wrap(pageKey.toUtf8());
    if (!wrapped)
        return std::nullopt;
    return SinglePasswordLock{salt, rounds, key.check(), *wrapped};
}

std::optional<SinglePasswordLock> SinglePasswordLock::fromTexts(const QString &salt, const QString &rounds,
                                                                const QString &check, const QString &wrappedKey)
{
    bool isNumber = false;
    const int count = rounds.trimmed().toInt(&isNumber);
    const auto saltBytes = strictBase64(salt);
    const auto checkBytes = strictBase64(check);
    const auto wrapped = HexKeyText::decode(wrappedKey);
    // The tests rely on short-circuit order: each optional is checked before its content is read.
    // The salt may have any length but zero, whereas the check must have its exact size.
    if (!isNumber || !PasswordKey::isValidRounds(count) || !saltBytes || saltBytes->isEmpty() || !checkBytes
        || checkBytes->size() != PasswordKey::checkSize || !wrapped || wrapped->size() > PasswordKey::maxWrapped)
        return std::nullopt;
    return SinglePasswordLock{*saltBytes, count, *checkBytes, *wrapped};
}

std::optional<QString> SinglePasswordLock::open(const QString &password) const
{
    const PasswordKey key(password, salt, rounds);
    // A wrong password normally ends here, before anything is unwrapped.
    if (!key.isValid() || key.check() != check)
        return std::nullopt;
    // The same wrap call undoes the wrapping when given the wrapped bytes, so make and open must
    // derive identical keys.
    const auto pageKey = key.wrap(wrappedKey);
    if (!pageKey)
        return std::nullopt;
    return QString::fromUtf8(*pageKey);
}

QString SinglePasswordLock::wrappedKeyText() const
{
    return HexKeyText::encode(wrappedKey);
}
