#pragma once

#include "Bytes.h"

#include <functional>
#include <optional>

namespace svsecurity {

// Sealed packages: a header (SealHeader), the content enciphered with
// AES-256-CTR, and an HMAC-SHA256 over header and ciphertext. The keys come
// from the owner key text, the tag and the package's salt. A package opens
// only under the key and tag it was sealed with.
class SealedPackage
{
public:
    // Takes each opened piece of a file; returning false stops the reading.
    using Sink = std::function<bool(ByteView)>;

    static size_t sealedSize(size_t contentSize, size_t tagSize);
    // Seals into `out`, which holds sealedSize() bytes; false when no random
    // salt can be had. The tag must be valid (SealHeader::isValidTag).
    static bool seal(ByteView content, ByteView ownerKey, ByteView tag, uint8_t *out);
    // The content size when `sealed` is a package with that tag under that
    // key and nobody changed a byte of it; nothing otherwise.
    static std::optional<size_t> check(ByteView sealed, ByteView ownerKey, ByteView tag);
    // Deciphers a package that check() accepted into `out`.
    static void open(ByteView sealed, ByteView ownerKey, uint8_t *out);
    // Reads a sealed file piece by piece and hands every opened piece to
    // `sink` when there is one. True only when the whole file carries a valid
    // seal under the key, with `tag` or (when `tag` is empty) any tag; on
    // false the sink must throw away what it was given.
    static bool readFile(const char *path, ByteView ownerKey, ByteView tag, const Sink &sink);
};

} // namespace svsecurity
