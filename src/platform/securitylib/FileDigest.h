#pragma once

#include <cstdint>

namespace svsecurity {

// A 16-byte digest of a file's content (the first half of its SHA-256), so
// equal files give equal digests and any change gives another.
class FileDigest
{
public:
    static constexpr unsigned kSize = 16;

    static bool compute(const char *path, uint8_t *digest);
};

} // namespace svsecurity
