#pragma once

#include "server/FileVersionMap.h"

#include <QByteArray>

#include <mutex>

class FileDescriptor;

// The ETag of each served file. Files of up to maxDigestBytes get the quoted
// MD5 digest of their bytes, worked out once and kept while the file keeps
// its size and modification time, so a book written again with the same
// pages still answers 304. Larger files (media, a PDF offered for download)
// get a tag made of what the file system says about them: reading gigabytes
// to answer one request would keep the client waiting for many seconds.
// Safe to use from several threads; the digest is worked out outside the lock.
class EntityTagCache
{
public:
    static constexpr qint64 maxDigestBytes = 8 * 1024 * 1024;

    // The tag of the open file, reading it when the cached one is stale;
    // empty when the file cannot be read.
    QByteArray tagFor(const FileDescriptor &file, const FileVersion &version);

private:
    std::mutex m_mutex;
    FileVersionMap<QByteArray> m_tags;
};
