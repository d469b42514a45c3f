#pragma once

#include "server/FileVersionMap.h"

#include <QByteArray>

#include <mutex>
#include <optional>

// The gzip form of served files, made once per file version (the file, its
// size and modification time) and only kept when it is worth sending: smaller than
// 90 % of the file. Files above maxSourceBytes are always sent as they are,
// so the cache never holds more than a bounded amount. Safe to use from
// several threads; compressing happens outside the lock (two threads may
// compress the same new file at once, and one result is kept).
class FileDescriptor;

class CompressedFileCache
{
public:
    static constexpr qint64 maxSourceBytes = 8 * 1024 * 1024;
    static constexpr qint64 maxCachedBytes = 64 * 1024 * 1024;

    // The compressed bytes of the open file to send, or nothing when it goes out plain.
    std::optional<QByteArray> compressed(const FileDescriptor &file, const FileVersion &version);

private:
    std::mutex m_mutex;
    // Null data where compressing does not pay.
    FileVersionMap<QByteArray> m_entries;
    qint64 m_cachedBytes = 0;
};
