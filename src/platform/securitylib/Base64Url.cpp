/*
 * Turns bytes into unpadded URL-safe base64 and back, with nettle doing the conversion and this
 * code removing or restoring the "=" padding nettle works with.
 */
#include "Base64Url.h"

#include <nettle/base64.h>

#include <algorithm>

namespace svsecurity {

size_t Base64Url::encodedSize(size_t size)
{
    // Rounds up to whole characters of 6 bits: 1 byte gives 6 / 3 = 2, 2 bytes give 10 / 3 = 3, 3
    // bytes give 14 / 3 = 4.
    return (size * 4 + 2) / 3;
}

std::string Base64Url::encode(ByteView data)
{
    std::string text(BASE64_ENCODE_LENGTH(data.size()) + BASE64_ENCODE_FINAL_LENGTH, '\0');
    base64_encode_ctx ctx;
    base64url_encode_init(&ctx);
    size_t size = base64_encode_update(&ctx, text.data(), data.size(), data.data());
    size += base64_encode_final(&ctx, text.data() + size);
    text.resize(encodedSize(data.size()));
    return text;
}

std::optional<Bytes> Base64Url::decode(std::string_view text)
{
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
    // One character beyond a group of four carries 6 bits, too few for a byte, so no encoded text
    // has that length.
    if (!plain || text.size() % 4 == 1)
        return std::nullopt;
    std::string padded(text);
    // A text of 6 characters gets 2 signs, one of 7 gets 1, and one of 8 gets none because of the
    // outer remainder.
    padded.append((4 - padded.size() % 4) % 4, '=');
    Bytes data(BASE64_DECODE_LENGTH(padded.size()));
    size_t size = data.size();
    base64_decode_ctx ctx;
    base64url_decode_init(&ctx);
    if (!base64_decode_update(&ctx, &size, data.data(), padded.size(), padded.data()) || !base64_decode_final(&ctx))
        return std::nullopt;
    data.resize(size);
    // Only the one spelling that encode() writes is accepted.
    if (encode(data) != text)
        return std::nullopt;
    return data;
}

} // namespace svsecurity
