#include "KeyText.h"

#include "SecureRandom.h"

#include <string_view>

namespace svsecurity {

namespace {
constexpr std::string_view kAlphabet = "ghijklmnopqrstuvwxyzGHIJKLMNOPQRSTUVWXYZ";
// The largest multiple of the alphabet size below 256: bytes from here on are
// skipped so every letter is equally likely.
constexpr unsigned kUsable = 256 - 256 % kAlphabet.size();
} // namespace

std::optional<std::string> KeyText::generate()
{
    std::string key;
    while (key.size() < kSize) {
        uint8_t random[16];
        if (!SecureRandom::fill(random, sizeof random))
            return std::nullopt;
        for (uint8_t byte : random) {
            if (byte < kUsable && key.size() < kSize)
                key.push_back(kAlphabet[byte % kAlphabet.size()]);
        }
    }
    return key;
}

} // namespace svsecurity
