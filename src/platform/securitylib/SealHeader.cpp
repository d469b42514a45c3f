/*
 * Builds and reads the front of a sealed package: the tag, a fixed mark, then the random salt. The
 * mark starts with a zero byte, which a valid tag cannot contain, so parse() finds the end of the
 * tag without a stored length. For "sdapp" the mark starts at offset 5.
 */
#include "SealHeader.h"

#include "SecureRandom.h"

#include <algorithm>
#include <cstring>

namespace svsecurity {

namespace {
constexpr uint8_t kMark[SealHeader::kMarkSize] = {0x00, 'S', 'V', 0x01};
}

bool SealHeader::isValidTag(ByteView tag)
{
    return !tag.empty() && tag.size() <= kMaxTagSize
           && std::all_of(tag.begin(), tag.end(), [](uint8_t c) { return c > 0x20 && c < 0x7f; });
}

std::optional<SealHeader> SealHeader::parse(ByteView front)
{
    // One byte more than the longest tag, because the zero after a tag of full length must still
    // be found.
    const auto end = front.begin() + static_cast<std::ptrdiff_t>(std::min(front.size(), kMaxTagSize + 1));
    const auto zero = std::find(front.begin(), end, uint8_t(0));
    if (zero == end)
        return std::nullopt;
    const ByteView tag = front.first(static_cast<size_t>(zero - front.begin()));
    // The length test comes before memcmp and the salt copy, which would otherwise read past the
    // end of a short input.
    if (!isValidTag(tag) || front.size() < tag.size() + kMarkSize + kSaltSize
        || std::memcmp(front.data() + tag.size(), kMark, kMarkSize) != 0)
        return std::nullopt;
    SealHeader header;
    header.tag.assign(asText(tag));
    std::memcpy(header.salt.data(), front.data() + tag.size() + kMarkSize, kSaltSize);
    return header;
}

// The tag is not checked here; parse() accepts the written header only if it passes isValidTag().
// A new salt is drawn each time, so equal tags still get different headers.
std::optional<SealHeader> SealHeader::create(ByteView tag)
{
    SealHeader header;
    header.tag.assign(asText(tag));
    if (!SecureRandom::fill(header.salt.data(), header.salt.size()))
        return std::nullopt;
    return header;
}

size_t SealHeader::size() const
{
    return tag.size() + kMarkSize + kSaltSize;
}

// `out` must have room for size() bytes.
void SealHeader::write(uint8_t *out) const
{
    std::memcpy(out, tag.data(), tag.size());
    std::memcpy(out + tag.size(), kMark, kMarkSize);
    std::memcpy(out + tag.size() + kMarkSize, salt.data(), kSaltSize);
}

std::string SealHeader::keyPurpose() const
{
    // Used as the purpose in key derivation, this gives every tag different keys even under the
    // same secret and salt.
    return "sealed package " + tag;
}

} // namespace svsecurity
