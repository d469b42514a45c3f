#pragma once

#include "Bytes.h"
#include "DerivedKeys.h"

#include <nettle/aes.h>
#include <nettle/hmac.h>

namespace svsecurity {

// AES-256 in counter mode with HMAC-SHA256 over everything authenticated
// (encrypt-then-MAC). Data may come in pieces; every piece but the last must
// be a multiple of 16 bytes so the counter stays in step.
class SealCipher
{
public:
    static constexpr size_t kMacSize = 32;

    explicit SealCipher(const DerivedKeys &keys);
    ~SealCipher();
    SealCipher(const SealCipher &) = delete;
    SealCipher &operator=(const SealCipher &) = delete;

    // Adds bytes (a header, or ciphertext being read) to the MAC.
    void authenticate(ByteView data);
    // Enciphers into `out` and adds the ciphertext to the MAC.
    void encipher(ByteView plain, uint8_t *out);
    // Deciphers into `out`; the caller authenticates the ciphertext itself.
    void decipher(ByteView cipher, uint8_t *out);
    // The first `size` bytes (at most kMacSize) of the MAC; ends the MAC.
    void finish(uint8_t *mac, size_t size);
    // Ends the MAC and compares it with `expected` in constant time.
    bool matches(ByteView expected);

private:
    aes256_ctx m_aes;
    hmac_sha256_ctx m_mac;
    uint8_t m_counter[AES_BLOCK_SIZE];
};

} // namespace svsecurity
