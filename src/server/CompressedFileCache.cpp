#include "server/CompressedFileCache.h"

#include <QFile>

#include <zlib.h>

namespace {
constexpr qint64 kChunk = 64 * 1024;

// The gzip stream of the file, read a piece at a time; nothing when the
// file cannot be read or turns out larger than `limit`.
std::optional<QByteArray> gzipFile(const QString &path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    z_stream stream{};
    // 16 + window bits: a gzip wrapper instead of zlib's.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    QByteArray out;
    QByteArray in;
    qint64 total = 0;
    bool ok = true;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        in = file.read(kChunk);
        total += in.size();
        if (total > limit || (in.isEmpty() && !file.atEnd())) {
            ok = false;
            break;
        }
        flush = file.atEnd() ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef *>(in.data());
        stream.avail_in = uInt(in.size());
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

std::optional<QByteArray> CompressedFileCache::compressed(const QString &path, qint64 size, const QDateTime &modified)
{
    if (size > maxSourceBytes)
        return std::nullopt;
    {
        const std::lock_guard lock(m_mutex);
        if (const QByteArray *known = m_entries.find(path, size, modified)) {
            if (known->isNull())
                return std::nullopt;
            return *known;
        }
    }
    const auto data = gzipFile(path, maxSourceBytes);
    if (!data)
        return std::nullopt;
    // Worth it only when it saves at least a tenth.
    const bool worth = double(data->size()) < 0.9 * double(size);
    const QByteArray kept = worth ? *data : QByteArray();
    const std::lock_guard lock(m_mutex);
    // The older version's bytes (or the same version's, compressed by another
    // thread meanwhile) leave the cache as this one replaces them.
    if (const QByteArray *older = m_entries.anyVersion(path))
        m_cachedBytes -= older->size();
    if (m_cachedBytes + kept.size() > maxCachedBytes) {
        m_entries.clear();
        m_cachedBytes = 0;
    }
    m_cachedBytes += kept.size();
    m_entries.insert(path, size, modified, kept);
    if (!worth)
        return std::nullopt;
    return *data;
}
