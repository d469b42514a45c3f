#include "server/EntityTagCache.h"

#include "server/FileDescriptor.h"

#include <QCryptographicHash>

namespace {
// A served folder holds a book: far fewer files than this. Past it the
// cache starts afresh rather than grow with every file ever asked for.
constexpr qsizetype kMaxTaggedFiles = 20000;
constexpr qint64 kDigestChunk = 256 * 1024;

// Another file, a file put in its place or an edited file has another tag.
QByteArray metadataTag(const FileVersion &version)
{
    return '"' + QByteArray::number(version.inode, 16) + '-' + QByteArray::number(version.size, 16) + '-' +
           QByteArray::number(version.modifiedNanoseconds, 16) + '"';
}
} // namespace

QByteArray EntityTagCache::tagFor(const FileDescriptor &file, const FileVersion &version)
{
    if (version.size > maxDigestBytes)
        return metadataTag(version);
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
