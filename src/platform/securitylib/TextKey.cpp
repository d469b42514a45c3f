/*
 * Keeps one key for the whole process behind a mutex; start() replaces or clears it, and current()
 * returns a copy that callers use without the lock.
 */
#include "TextKey.h"

#include "DerivedKeys.h"

#include <mutex>

namespace svsecurity {

namespace {
std::mutex keyMutex;
std::optional<TextKey::Key> textKey;
} // namespace

void TextKey::start(ByteView startArgument)
{
    std::optional<Key> derived;
    if (!startArgument.empty())
        derived = DerivedKeys::extract(startArgument, "text key");
    std::lock_guard lock(keyMutex);
    textKey = derived;
}

std::optional<TextKey::Key> TextKey::current()
{
    std::lock_guard lock(keyMutex);
    return textKey;
}

} // namespace svsecurity
