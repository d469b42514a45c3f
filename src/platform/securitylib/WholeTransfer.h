#pragma once

#include <cerrno>
#include <cstddef>
#include <sys/types.h>

namespace svsecurity {

// Repeats a read(2) or write(2) style call until all `size` bytes are through,
// retrying interrupted calls; false on an error or when nothing more moves.
template <typename Byte, typename Call>
bool transferWhole(Byte *data, size_t size, Call call)
{
    while (size > 0) {
        const ssize_t done = call(data, size);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        size -= static_cast<size_t>(done);
    }
    return true;
}

} // namespace svsecurity
