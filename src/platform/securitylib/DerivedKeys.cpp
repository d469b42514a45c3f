/*
 * Derives the keys of an item in the two HKDF steps: extract condenses secret and salt into one
 * 32-byte key, and expand stretches that key, bound to the purpose, into cipher key, MAC key and
 * starting counter. Intermediate secrets are wiped with explicit_bzero, which the compiler may not
 * drop as it may a memset of memory no longer read.
 */
#include "DerivedKeys.h"

#include <nettle/hkdf.h>
#include <nettle/hmac.h>

#include <cstring>

namespace svsecurity {

namespace {
// HKDF uses the salt as the HMAC key and the secret as the message. `prk` must have room for 32
// bytes.
void extractInto(ByteView secret, ByteView salt, uint8_t *prk)
{
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, salt.size(), salt.data());
    hkdf_extract(&ctx, reinterpret_cast<nettle_hash_update_func *>(hmac_sha256_update),
                 reinterpret_cast<nettle_hash_digest_func *>(hmac_sha256_digest), SHA256_DIGEST_SIZE,
                 secret.size(), secret.data(), prk);
    explicit_bzero(&ctx, sizeof ctx);
}
} // namespace

DerivedKeys DerivedKeys::derive(ByteView secret, ByteView salt, std::string_view purpose)
{
    uint8_t prk[SHA256_DIGEST_SIZE];
    extractInto(secret, salt, prk);

    // One 80-byte output cut at fixed places: 0 to 31 cipher, 32 to 63 MAC, 64 to 79 counter.
    // Moving a boundary would change the keys of everything already enciphered.
    uint8_t material[32 + 32 + 16];
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, sizeof prk, prk);
    const ByteView info = asBytes(purpose);
    hkdf_expand(&ctx, reinterpret_cast<nettle_hash_update_func *>(hmac_sha256_update),
                reinterpret_cast<nettle_hash_digest_func *>(hmac_sha256_digest), SHA256_DIGEST_SIZE, info.size(),
                info.data(), sizeof material, material);

    DerivedKeys keys;
    std::memcpy(keys.cipher.data(), material, 32);
    std::memcpy(keys.mac.data(), material + 32, 32);
    std::memcpy(keys.counter.data(), material + 64, 16);
    explicit_bzero(material, sizeof material);
    explicit_bzero(prk, sizeof prk);
    explicit_bzero(&ctx, sizeof ctx);
    return keys;
}

std::array<uint8_t, 32> DerivedKeys::extract(ByteView secret, std::string_view purpose)
{
    std::array<uint8_t, 32> key{};
    // With no stored salt, the purpose takes its place, so the result is repeatable for a secret
    // yet differs between purposes.
    extractInto(secret, asBytes(purpose), key.data());
    return key;
}

DerivedKeys::~DerivedKeys()
{
    explicit_bzero(cipher.data(), cipher.size());
    explicit_bzero(mac.data(), mac.size());
    explicit_bzero(counter.data(), counter.size());
}

} // namespace svsecurity
