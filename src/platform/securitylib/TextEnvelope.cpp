/*
 * Turns a text into nonce, ciphertext and MAC in one buffer, written as Base64Url, and back. Both
 * directions take the current text key and derive the envelope's own keys from it, the nonce and
 * the purpose, so they have to agree on all three. An empty text gives 32 bytes before the
 * Base64Url step.
 */
#include "TextEnvelope.h"

#include "Base64Url.h"
#include "SealCipher.h"
#include "SecureRandom.h"
#include "TextKey.h"

namespace svsecurity {

namespace {
constexpr size_t kNonceSize = 16;
constexpr size_t kMacSize = 16;

// These names are part of the key derivation: changing one makes texts already encoded for that
// purpose undecodable.
std::string_view purposeName(TextEnvelope::Purpose purpose)
{
    return purpose == TextEnvelope::Purpose::Buffer ? "encoded buffer" : "encoded text";
}

DerivedKeys textEnvelopeKeysFor(const TextKey::Key &key, ByteView nonce, TextEnvelope::Purpose purpose)
{
    return DerivedKeys::derive(key, nonce, purposeName(purpose));
}
} // namespace

std::optional<std::string> TextEnvelope::encode(Purpose purpose, ByteView text)
{
    const auto key = TextKey::current();
    if (!key)
        return std::nullopt;
    Bytes sealed(kNonceSize + text.size() + kMacSize);
    if (!SecureRandom::fill(sealed.data(), kNonceSize))
        return std::nullopt;
    const ByteView nonce(sealed.data(), kNonceSize);
    SealCipher cipher(textEnvelopeKeysFor(*key, nonce, purpose));
    cipher.authenticate(nonce);
    cipher.encipher(text, sealed.data() + kNonceSize);
    cipher.finish(sealed.data() + kNonceSize + text.size(), kMacSize);
    return Base64Url::encode(sealed);
}

std::optional<Bytes> TextEnvelope::decode(Purpose purpose, std::string_view encoded)
{
    const auto key = TextKey::current();
    if (!key)
        return std::nullopt;
    const auto sealed = Base64Url::decode(encoded);
    // Guards the subtraction for the body size; exactly 32 bytes is an envelope with an empty
    // text.
    if (!sealed || sealed->size() < kNonceSize + kMacSize)
        return std::nullopt;
    const ByteView all(*sealed);
    const ByteView nonce = all.first(kNonceSize);
    const ByteView body = all.subspan(kNonceSize, all.size() - kNonceSize - kMacSize);
    SealCipher cipher(textEnvelopeKeysFor(*key, nonce, purpose));
    cipher.authenticate(nonce);
    cipher.authenticate(body);
    // Nothing is deciphered until the MAC over nonce and body has matched.
    if (!cipher.matches(all.last(kMacSize)))
        return std::nullopt;
    Bytes text(body.size());
    cipher.decipher(body, text.data());
    return text;
}

} // namespace svsecurity
