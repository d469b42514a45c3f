/*
 * Enciphers or deciphers a stream while keeping a MAC over its ciphertext. The cipher counter and
 * the MAC state move on with each piece, so pieces must come in the same order on both sides, and
 * one object serves one item in one direction.
 */
#include "SealCipher.h"

#include <nettle/ctr.h>
#include <nettle/memops.h>

#include <cstring>

namespace svsecurity {

SealCipher::SealCipher(const DerivedKeys &keys)
{
    aes256_set_encrypt_key(&m_aes, keys.cipher.data());
    hmac_sha256_set_key(&m_mac, keys.mac.size(), keys.mac.data());
    std::memcpy(m_counter, keys.counter.data(), sizeof m_counter);
}

SealCipher::~SealCipher()
{
    explicit_bzero(&m_aes, sizeof m_aes);
    explicit_bzero(&m_mac, sizeof m_mac);
    explicit_bzero(m_counter, sizeof m_counter);
}

void SealCipher::authenticate(ByteView data)
{
    hmac_sha256_update(&m_mac, data.size(), data.data());
}

void SealCipher::encipher(ByteView plain, uint8_t *out)
{
    // Counter mode combines data with a key stream by exclusive or, so the same operation works
    // both ways. The MAC then covers the result, not the plain text.
    decipher(plain, out);
    authenticate({out, plain.size()});
}

void SealCipher::decipher(ByteView cipher, uint8_t *out)
{
    if (cipher.empty())
        return;
    ctr_crypt(&m_aes, reinterpret_cast<nettle_cipher_func *>(aes256_encrypt), AES_BLOCK_SIZE, m_counter,
              cipher.size(), out, cipher.data());
}

void SealCipher::finish(uint8_t *mac, size_t size)
{
    hmac_sha256_digest(&m_mac, size, mac);
}

bool SealCipher::matches(ByteView expected)
{
    // A length of zero must fail here, since comparing no bytes would count as a match.
    if (expected.empty() || expected.size() > kMacSize)
        return false;
    uint8_t mac[kMacSize];
    finish(mac, expected.size());
    return memeql_sec(mac, expected.data(), expected.size()) != 0;
}

} // namespace svsecurity
