#pragma once

#include "Bytes.h"

#include <optional>
#include <string>
#include <string_view>

namespace svsecurity {

// Encoded texts: a random nonce, the text enciphered under the library's text
// key (SealCipher with keys derived for the nonce and the purpose) and a
// 16-byte MAC, all written as printable ASCII (Base64Url). Texts encoded for
// one purpose do not decode for the other.
class TextEnvelope
{
public:
    enum class Purpose { Buffer, Text };

    // Nothing before the library is started or when no nonce can be had.
    static std::optional<std::string> encode(Purpose purpose, ByteView text);
    // Nothing unless `encoded` came from encode() for this purpose, unchanged.
    static std::optional<Bytes> decode(Purpose purpose, std::string_view encoded);
};

} // namespace svsecurity
