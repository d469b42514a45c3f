/*
 * Fingerprints page text files from their metadata, without reading them, and keeps one result of
 * each sort under such a key. A build computes the key, asks for the kept value and, when there is
 * none, makes the output and stores it with the matching keep method.
 */
#include "output/PageTextReuse.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

namespace {
// The state of one file: a missing file counts as a state of its own.
void addFileState(QCryptographicHash &hash, const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    hash.addData(encoded);
    // A path cannot contain a zero byte, so this one marks where the path ends and the state
    // begins.
    hash.addData(QByteArrayView("\0", 1));
    struct stat st {};
    if (path.isEmpty() || ::stat(encoded.constData(), &st) != 0) {
        hash.addData(QByteArrayView("-"));
        return;
    }
    const qint64 state[] = {qint64(st.st_dev), qint64(st.st_ino), qint64(st.st_size), qint64(st.st_mtim.tv_sec),
                            qint64(st.st_mtim.tv_nsec)};
    hash.addData(QByteArrayView(reinterpret_cast<const char *>(state), sizeof state));
}
} // namespace

QByteArray PageTextReuse::fingerprint(const QList<PDFTextRef> &pages)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const PDFTextRef &page : pages) {
        if (!page) {
            // A null page still adds to the hash, so gaining or losing one changes the
            // fingerprint.
            hash.addData(QByteArrayView("null"));
            continue;
        }
        const qint64 entry[] = {page->pageIndex(), page->isMAC() ? 1 : 0};
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(entry), sizeof entry));
        addFileState(hash, page->pageTextFile());
        addFileState(hash, page->pageRectFile());
    }
    return hash.result();
}

std::optional<PageTextReuse::SearchScripts> PageTextReuse::searchScripts(const QByteArray &key) const
{
    return valueFor(m_searchScripts, key);
}

void PageTextReuse::keepSearchScripts(const QByteArray &key, const SearchScripts &scripts)
{
    // There is a single slot: storing under a new key drops the earlier result.
    m_searchScripts = Kept<SearchScripts>{key, scripts};
}

std::optional<int> PageTextReuse::wordBoxScripts(const QByteArray &key) const
{
    return valueFor(m_wordBoxScripts, key);
}

void PageTextReuse::keepWordBoxScripts(const QByteArray &key, int written)
{
    m_wordBoxScripts = Kept<int>{key, written};
}

void PageTextReuse::clear()
{
    m_searchScripts.reset();
    m_wordBoxScripts.reset();
}
