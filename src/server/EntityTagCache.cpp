#include "server/EntityTagCache.h"

#include "server/FileDescriptor.h"

#include <QCryptographicHash>

namespace {
// A served folder holds a book: far fewer files than this. Past it the
// cache starts afresh rather than grow with every file ever asked for.
constexpr qsizetype kMaxTaggedFiles = 20000;
constexpr qint64 kDigestChunk = 256 * 1024;
} // namespace

QByteArray EntityTagCache::tagFor(const FileDescriptor &file, const FileVersion &version)
{
    {
        const std::lock_guard lock(m_mutex);
        if (const QByteArray *tag = m_tags.find(version))
            return *tag;
    }
    QCryptographicHash digest(QCryptographicHash::Md5);
    QByteArray chunk(kDigestChunk, Qt::Uninitialized);
    for (qint64 offset = 0;;) {
        const qint64 read = file.readAt(chunk.data(), chunk.size(), offset);
        if (read < 0)
            return {};
        if (read == 0)
            break;
        digest.addData(QByteArrayView(chunk.constData(), read));
        offset += read;
    }
    const QByteArray tag = '"' + digest.result().toHex() + '"';
    const std::lock_guard lock(m_mutex);
    if (m_tags.size() >= kMaxTaggedFiles)
        m_tags.clear();
    m_tags.insert(version, tag);
    return tag;
}
