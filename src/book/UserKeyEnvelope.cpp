#include "book/UserKeyEnvelope.h"

#include "core/AppUtility.h"
#include "platform/security/SecurityBridge.h"

namespace {
constexpr qsizetype kCipherKeySize = 128;
} // namespace

QString UserKeyEnvelope::head(const QString &user, const QString &password)
{
    return AppUtility::encodeBase64StringFrom(AppUtility::MD5DataOfString(user + QLatin1Char('\t') + password));
}

QByteArray UserKeyEnvelope::cipherKey(const QString &head, const QString &password)
{
    const QString text = head + password;
    QByteArray key(kCipherKeySize, Qt::Uninitialized);
    for (qsizetype i = 0; i < kCipherKeySize; ++i)
        key[i] = static_cast<char>(text.at(i % text.size()).unicode() & 0xff);
    return key;
}

QString UserKeyEnvelope::encode(const QString &user, const QString &password, const QString &pageKey)
{
    const QString envelopeHead = head(user, password);
    if (pageKey.isEmpty())
        return envelopeHead;
    const auto wrapped = securityCryptData(pageKey.toUtf8(), cipherKey(envelopeHead, password));
    if (!wrapped)
        return QString();
    return envelopeHead + AppUtility::encodeBase64StringFrom(*wrapped);
}

QString UserKeyEnvelope::decodePageKey(const QString &envelope, const QString &user, const QString &password)
{
    const QString envelopeHead = head(user, password);
    const QByteArray wrapped = AppUtility::decodebase64String(envelope.mid(headLength));
    if (wrapped.isEmpty())
        return QString();
    const auto pageKey = securityCryptData(wrapped, cipherKey(envelopeHead, password));
    return pageKey ? QString::fromUtf8(*pageKey) : QString();
}
