#pragma once

#include <cstddef>
#include <cstdint>

namespace svsecurity {

// Random bytes from the kernel, for salts, nonces and key texts.
class SecureRandom
{
public:
    static bool fill(uint8_t *data, size_t size);
};

} // namespace svsecurity
