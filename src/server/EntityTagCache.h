#pragma once

#include "server/FileVersionMap.h"

#include <QByteArray>

#include <mutex>

class FileDescriptor;

// The ETag of each served file: the quoted MD5 digest of its bytes, worked out
// once and kept while the file keeps its size and modification time. Safe to
// use from several threads; the digest is worked out outside the lock.
class EntityTagCache
{
public:
    // The tag of the open file, reading it when the cached one is stale;
    // empty when the file cannot be read.
    QByteArray tagFor(const FileDescriptor &file, const FileVersion &version);

private:
    std::mutex m_mutex;
    FileVersionMap<QByteArray> m_tags;
};
