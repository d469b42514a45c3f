#pragma once

#include "Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace svsecurity {

// Bytes as printable ASCII: the URL-safe base64 alphabet without padding, so
// an encoded text holds only letters, digits, "-" and "_".
class Base64Url
{
public:
    static size_t encodedSize(size_t size);
    static std::string encode(ByteView data);
    static std::optional<Bytes> decode(std::string_view text);
};

} // namespace svsecurity
