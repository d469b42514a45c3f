#pragma once

#include "Bytes.h"

#include <array>
#include <optional>
#include <string>

namespace svsecurity {

// The front of a sealed package: the tag bytes (so a file shows its kind in
// its first bytes), a zero byte, the mark "SV", the format version and the
// random salt its keys are derived with.
struct SealHeader
{
    static constexpr size_t kMaxTagSize = 32;
    static constexpr size_t kSaltSize = 16;
    static constexpr size_t kMarkSize = 4;
    static constexpr size_t kMaxSize = kMaxTagSize + kMarkSize + kSaltSize;

    std::string tag;
    std::array<uint8_t, kSaltSize> salt{};

    // 1 to 32 visible ASCII characters.
    static bool isValidTag(ByteView tag);
    // Reads a header from the first bytes of a package; nothing when they are not one.
    static std::optional<SealHeader> parse(ByteView front);
    // A header with a fresh salt; nothing when no random bytes can be had.
    static std::optional<SealHeader> create(ByteView tag);

    size_t size() const;
    void write(uint8_t *out) const;
    // The purpose the package keys are derived for.
    std::string keyPurpose() const;
};

} // namespace svsecurity
