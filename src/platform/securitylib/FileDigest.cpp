/*
 * Hashes a file in pieces of 64 KiB, so memory use does not grow with its size.
 */
#include "FileDigest.h"

#include "Bytes.h"
#include "InputFile.h"

#include <nettle/sha2.h>

#include <algorithm>

namespace svsecurity {

bool FileDigest::compute(const char *path, uint8_t *digest)
{
    InputFile file(path);
    if (!file.isOpen())
        return false;
    sha256_ctx ctx;
    sha256_init(&ctx);
    Bytes piece(size_t(1) << 16);
    // The length is the one found on opening: a file that shrinks meanwhile fails the read, and an
    // empty one skips the loop and gets the digest of no data.
    for (uint64_t left = file.size(); left > 0;) {
        const size_t size = static_cast<size_t>(std::min<uint64_t>(left, piece.size()));
        if (!file.read(piece.data(), size))
            return false;
        sha256_update(&ctx, size, piece.data());
        left -= size;
    }
    sha256_digest(&ctx, kSize, digest);
    return true;
}

} // namespace svsecurity
