#include "server/EntityTagCache.h"

#include <QCryptographicHash>
#include <QFile>

namespace {
// A served folder holds a book: far fewer files than this. Past it the
// cache starts afresh rather than grow with every file ever asked for.
constexpr qsizetype kMaxEntries = 20000;
} // namespace

QByteArray EntityTagCache::tagFor(const QString &path, qint64 size, const QDateTime &modified)
{
    {
        const std::lock_guard lock(m_mutex);
        if (const QByteArray *tag = m_tags.find(path, size, modified))
            return *tag;
    }
    QFile file(path);
    QCryptographicHash digest(QCryptographicHash::Md5);
    if (!file.open(QIODevice::ReadOnly) || !digest.addData(&file))
        return {};
    const QByteArray tag = '"' + digest.result().toHex() + '"';
    const std::lock_guard lock(m_mutex);
    if (m_tags.size() >= kMaxEntries)
        m_tags.clear();
    m_tags.insert(path, size, modified, tag);
    return tag;
}
