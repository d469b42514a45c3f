#pragma once

#include "Bytes.h"

#include <array>
#include <optional>

namespace svsecurity {

// The library's own key for encoded texts, derived from the start-up argument
// when the library is started. Until then there is none and text encoding fails.
class TextKey
{
public:
    using Key = std::array<uint8_t, 32>;

    // An empty argument leaves the library without a text key.
    static void start(ByteView startArgument);
    static std::optional<Key> current();
};

} // namespace svsecurity
