#pragma once

#include <optional>
#include <string>

namespace svsecurity {

// Key texts handed out to callers: 8 random letters from "g".."z" and
// "G".."Z". None of them is a pre-encoding digit, so a key text appended to a
// pre-encoded text never reads as part of it.
class KeyText
{
public:
    static constexpr size_t kSize = 8;

    static std::optional<std::string> generate();
};

} // namespace svsecurity
