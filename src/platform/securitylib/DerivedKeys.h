#pragma once

#include "Bytes.h"

#include <array>
#include <string_view>

namespace svsecurity {

// The keys of one enciphered item, derived with HKDF-SHA256 from a secret, a
// random salt stored with the item, and the purpose, so that no two items and
// no two purposes share a key.
struct DerivedKeys
{
    std::array<uint8_t, 32> cipher{};
    std::array<uint8_t, 32> mac{};
    std::array<uint8_t, 16> counter{};

    static DerivedKeys derive(ByteView secret, ByteView salt, std::string_view purpose);
    // A 32-byte key from a secret alone (HKDF extract step).
    static std::array<uint8_t, 32> extract(ByteView secret, std::string_view purpose);

    DerivedKeys() = default;
    DerivedKeys(const DerivedKeys &) = delete;
    DerivedKeys &operator=(const DerivedKeys &) = delete;
    DerivedKeys(DerivedKeys &&) = default;
    ~DerivedKeys();
};

} // namespace svsecurity
