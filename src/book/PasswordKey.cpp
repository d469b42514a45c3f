/*
 * Derives a 32-byte key once, in the constructor, and answers check() and wrap() with HMACs of
 * that key under two different labels. Both labels are part of the book format: changing one would
 * make existing books' values no longer match.
 */
#include "book/PasswordKey.h"

#include <QRandomGenerator>

#include <nettle/hmac.h>
#include <nettle/pbkdf2.h>
#include <nettle/sha2.h>

namespace {
const uint8_t *bytesOf(const QByteArray &data)
{
    return reinterpret_cast<const uint8_t *>(data.constData());
}
} // namespace

PasswordKey::PasswordKey(const QString &secret, const QByteArray &salt, int rounds)
{
    // Leaves the key empty, which isValid() reports and which makes check() and wrap() return
    // nothing.
    if (!isValidRounds(rounds))
        return;
    const QByteArray password = secret.toUtf8();
    m_key.resize(SHA256_DIGEST_SIZE);
    pbkdf2_hmac_sha256(static_cast<size_t>(password.size()), bytesOf(password), static_cast<unsigned>(rounds),
                       static_cast<size_t>(salt.size()), bytesOf(salt), static_cast<size_t>(m_key.size()),
                       reinterpret_cast<uint8_t *>(m_key.data()));
}

QByteArray PasswordKey::newSalt()
{
    QByteArray salt(saltSize, Qt::Uninitialized);
    // fillRange() counts 32-bit words, 16 / 4 = 4 here, so saltSize must stay a multiple of four.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), saltSize / 4);
    return salt;
}

QByteArray PasswordKey::mac(const QByteArray &label) const
{
    hmac_sha256_ctx context;
    hmac_sha256_set_key(&context, static_cast<size_t>(m_key.size()), bytesOf(m_key));
    hmac_sha256_update(&context, static_cast<size_t>(label.size()), bytesOf(label));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    hmac_sha256_digest(&context, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t *>(digest.data()));
    return digest;
}

QByteArray PasswordKey::check() const
{
    return isValid() ? mac(QByteArrayLiteral("check")).left(checkSize) : QByteArray();
}

std::optional<QByteArray> PasswordKey::wrap(const QByteArray &pageKey) const
{
    if (!isValid() || pageKey.size() > maxWrapped)
        return std::nullopt;
    // The pad is one 32-byte digest, as long as maxWrapped; a larger limit would index past its
    // end.
    const QByteArray pad = mac(QByteArrayLiteral("page key"));
    QByteArray wrapped = pageKey;
    for (qsizetype i = 0; i < wrapped.size(); ++i)
        wrapped[i] = static_cast<char>(wrapped.at(i) ^ pad.at(i));
    return wrapped;
}
