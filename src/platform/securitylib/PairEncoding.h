#pragma once

#include "Bytes.h"

#include <string>
#include <string_view>

namespace svsecurity {

// Pre-encoding: every byte as two lower-case hexadecimal digits, so any text
// (even one with zero bytes) travels as plain characters.
class PairEncoding
{
public:
    static std::string encode(ByteView data);
    // The bytes of the leading digit pairs; whatever follows them (such as a
    // key text) is left out.
    static Bytes decode(std::string_view text);
    static bool isDigit(char c);
};

} // namespace svsecurity
