/*
 * Lets the same memory be seen as text or as bytes without copying, so a view is valid only while
 * its source lives.
 */
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace svsecurity {

using Bytes = std::vector<uint8_t>;
using ByteView = std::span<const uint8_t>;

inline ByteView asBytes(std::string_view text)
{
    return {reinterpret_cast<const uint8_t *>(text.data()), text.size()};
}

inline std::string_view asText(ByteView bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

} // namespace svsecurity
