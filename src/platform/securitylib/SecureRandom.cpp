/*
 * Fills a buffer from getrandom(), looping because a call may deliver fewer bytes than asked or be
 * interrupted by a signal.
 */
#include "SecureRandom.h"

#include <cerrno>
#include <sys/random.h>

namespace svsecurity {

bool SecureRandom::fill(uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t got = ::getrandom(data, size, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

} // namespace svsecurity
