#include "server/CompressedFileCache.h"

#include "server/FileDescriptor.h"

#include <zlib.h>

namespace {
constexpr qint64 kChunk = 64 * 1024;

// The gzip stream of the file, read a piece at a time; nothing when the
// file cannot be read or turns out larger than `limit`.
std::optional<QByteArray> gzipFile(const FileDescriptor &file, qint64 limit)
{
    z_stream stream{};
    // 16 + window bits: a gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray out;
    QByteArray in(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        const qint64 read = file.readAt(in.data(), kChunk, total);
        if (read < 0 || total + read > limit) {
            ok = false;
            break;
        }
        total += read;
        // The end of the file is the read that finds nothing more.
        flush = read == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(read);
        int result = Z_OK;
        do {
            const qsizetype used = out.size();
            out.resize(used + kChunk);
            stream.next_out = reinterpret_cast<Bytef *>(out.data() + used);
            stream.avail_out = uInt(kChunk);
            result = deflate(&stream, flush);
            out.resize(used + kChunk - stream.avail_out);
        } while (stream.avail_out == 0 && result != Z_STREAM_ERROR);
        ok = result != Z_STREAM_ERROR;
    }
    deflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    return out;
}
} // namespace

std::optional<QByteArray> CompressedFileCache::compressed(const FileDescriptor &file, const FileVersion &version)
{
    if (version.size > maxSourceBytes)
        return std::nullopt;
    {
        const std::lock_guard lock(m_mutex);
        if (const QByteArray *known = m_entries.find(version)) {
            if (known->isNull())
                return std::nullopt;
            return *known;
        }
    }
    const auto data = gzipFile(file, maxSourceBytes);
    if (!data)
        return std::nullopt;
    // Worth it only when it saves at least a tenth.
    const bool worth = double(data->size()) < 0.9 * double(version.size);
    const QByteArray kept = worth ? *data : QByteArray();
    const std::lock_guard lock(m_mutex);
    // The older version's bytes (or the same version's, compressed by another
    // thread meanwhile) leave the cache as this one replaces them.
    if (const QByteArray *older = m_entries.anyVersion(version))
        m_cachedBytes -= older->size();
    if (m_cachedBytes + kept.size() > maxCachedBytes) {
        m_entries.clear();
        m_cachedBytes = 0;
    }
    m_cachedBytes += kept.size();
    m_entries.insert(version, kept);
    if (!worth)
        return std::nullopt;
    return *data;
}
