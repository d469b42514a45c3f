#pragma once

#include <QtGlobal>

// Writes straight to a file descriptor, so that a failure keeps the
// system's own error number (Qt's buffered writes lose it).
class SystemWrite
{
public:
    // Writes all `size` bytes; 0 when they all went, else the error number.
    static int writeAll(int descriptor, const char *data, qint64 size);
};
