/*
 * Loops over write() until every byte is out or an error ends it.
 */
#include "SystemWrite.h"

#include <cerrno>
#include <unistd.h>

int SystemWrite::writeAll(int descriptor, const char *data, qint64 size)
{
    for (qint64 written = 0; written < size;) {
        const ssize_t put = ::write(descriptor, data + written, size_t(size - written));
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return errno;
        // No errno comes with a zero count, and trying again might never end.
        if (put == 0)
            return ENOSPC;
        written += put;
    }
    return 0;
}
