/*
 * Writes bytes as lower-case hexadecimal pairs and reads back the pairs at the front of a text.
 */
#include "PairEncoding.h"

#include <nettle/base16.h>

#include <algorithm>

namespace svsecurity {

std::string PairEncoding::encode(ByteView data)
{
    std::string text(BASE16_ENCODE_LENGTH(data.size()), '\0');
    base16_encode_update(text.data(), data.size(), data.data());
    return text;
}

Bytes PairEncoding::decode(std::string_view text)
{
    const size_t digits = static_cast<size_t>(std::find_if_not(text.begin(), text.end(), isDigit) - text.begin());
    // An odd last digit is dropped: "4a6g" has 3 digits, leaving "4a" and the single byte 0x4a. A
    // text that starts with no digit gives no bytes.
    const std::string_view pairs = text.substr(0, digits - digits % 2);
    Bytes data(BASE16_DECODE_LENGTH(pairs.size()));
    size_t size = data.size();
    base16_decode_ctx ctx;
    base16_decode_init(&ctx);
    base16_decode_update(&ctx, &size, data.data(), pairs.size(), pairs.data());
    data.resize(size);
    return data;
}

bool PairEncoding::isDigit(char c)
{
    // Upper-case "A" to "F" do not count, so they end the run in decode().
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

} // namespace svsecurity
