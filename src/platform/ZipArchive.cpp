/*
 * Writes and reads zip archives through libzip. Writing goes through writeArchive() or, in memory,
 * entriesToData(); both give a callback that adds the entries to addAndClose(), where zip_close
 * does the compressing. Reading opens a Handle from a file or from bytes, which entries(), read()
 * and extractTo() then share together with its error text. extractTo() checks a plan of the whole
 * archive first, unpacks into a staging folder beside the destination, makes the links once their
 * files are there, and last renames the result into place.
 */
#include "ZipArchive.h"

#include "FileCopy.h"
#include "FileLink.h"
#include "PathEntry.h"
#include "TempFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStorageInfo>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>

struct ZipArchive::Handle
{
    zip_t *zip = nullptr;
    QByteArray data; // keeps an in-memory archive alive while it is open
    qint64 size = 0; // of the archive, in bytes
    mutable QString error;

    // Drops the archive without writing anything. The body runs before the members are destroyed,
    // so libzip lets go of the bytes in `data` while they still exist.
    ~Handle()
    {
        if (zip)
            zip_discard(zip);
    }
};

namespace {
constexpr qint64 kReadChunk = 64 * 1024;
// The top-level folder in which macOS archivers put resource forks. extractTo() leaves its entries
// out of the plan, but only after their names, types and packed sizes were checked like the
// others.
const QString kResourceForkFolder = QStringLiteral("__MACOSX");

QString libzipError(zip_error_t *error)
{
    return QString::fromUtf8(zip_error_strerror(error));
}

// For the codes of zip_open(), which on failure gives no zip_t that archiveError() could ask.
QString libzipError(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied before zip_error_fini, which frees any text that zip_error_strerror built inside
    // `error`.
    const QString text = libzipError(&error);
    zip_error_fini(&error);
    return text;
}

QString archiveError(zip_t *zip)
{
    return QString::fromUtf8(zip_strerror(zip));
}

// Adds the entries, then writes the archive (libzip writes a temporary file and
// renames it, so a failure leaves any earlier archive in place).
// libzip compresses and writes every entry in zip_close: that is where the time goes.
void tellProgress(zip_t *, double fraction, void *state)
{
    (*static_cast<const ZipArchive::Progress *>(state))(fraction);
}

// A return of 1 makes zip_close stop and fail, so a cancelled run takes the same way out of
// addAndClose() as a write error.
int askCancelled(zip_t *, void *state)
{
    return (*static_cast<const std::function<bool()> *>(state))() ? 1 : 0;
}

// Takes over `zip`: each way out closes or discards it, so the caller must not touch it
// afterwards. What the entries refer to (files, buffers, the two callbacks) has to stay in place
// until this returns, since zip_close is what reads it.
bool addAndClose(zip_t *zip, const std::function<bool(zip_t *)> &addEntries, QString *error,
                 const ZipArchive::Progress &progress = {}, const std::function<bool()> &isCancelled = {})
{
    // An archive without entries counts as a failure. The general text is used only where the
    // callback gave no reason of its own.
    if (!addEntries(zip) || zip_get_num_entries(zip, 0) == 0) {
        if (error->isEmpty())
            *error = QStringLiteral("nothing to zip");
        zip_discard(zip);
        return false;
    }
    // With a precision of 0.005 libzip reports in steps of half a percent, about 200 calls for a
    // whole archive. It passes the state as a plain void pointer, hence the const_cast;
    // tellProgress() makes it const again.
    if (progress)
        zip_register_progress_callback_with_state(zip, 0.005, tellProgress, nullptr,
                                                  const_cast<ZipArchive::Progress *>(&progress));
    if (isCancelled)
        zip_register_cancel_callback_with_state(zip, askCancelled, nullptr,
                                                const_cast<std::function<bool()> *>(&isCancelled));
    // A failed zip_close leaves the archive open: its error text is read first, and then it still
    // has to be discarded.
    if (zip_close(zip) != 0) {
        *error = archiveError(zip);
        zip_discard(zip);
        return false;
    }
    return true;
}

bool writeArchive(const QString &archivePath, const std::function<bool(zip_t *)> &addEntries, QString *error,
                  const ZipArchive::Progress &progress = {}, const std::function<bool()> &isCancelled = {})
{
    int code = 0;
    // The two flags together start from no entries, whether or not a file is there already; the
    // file itself is not replaced before zip_close.
    zip_t *zip = zip_open(QFile::encodeName(archivePath).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip) {
        *error = libzipError(code);
        return false;
    }
    return addAndClose(zip, addEntries, error, progress, isCancelled);
}

// Deflating a few bytes saves a few bytes at most, and every deflated entry
// costs zlib's set-up of a quarter of a megabyte: such entries are stored.
constexpr qint64 kSmallestDeflatedEntry = 32;

// Overrides the method chosen for the entry so far, so it has to come after any other choice, as
// in addFileEntry(). An entry of 31 bytes is stored; one of 32 keeps its method.
void storeWhenSmall(zip_t *zip, zip_int64_t index, qint64 size)
{
    if (size < kSmallestDeflatedEntry)
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
}

// Adds the entries without copying their data: the list and its byte arrays must live until
// zip_close has read them, and both callers hold them that long. Stops at the first entry that
// cannot be added and names it in `error`.
bool addMemoryEntries(zip_t *zip, const QList<ZipArchive::MemoryEntry> &entries, QString *error)
{
    for (const ZipArchive::MemoryEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        // A name ending in "/" makes a folder entry; its data is ignored.
        if (entry.name.endsWith(QLatin1Char('/'))) {
            index = zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            zip_source_t *source = zip_source_buffer(zip, entry.data.constData(), entry.data.size(), 0);
            if (source) {
                // With ZIP_FL_OVERWRITE a name given twice replaces the earlier file entry instead
                // of failing, so the last one counts.
                index = zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
                // libzip takes the source over only when the adding succeeds; after a failure it
                // is still ours to free.
                if (index < 0)
                    zip_source_free(source);
                else
                    storeWhenSmall(zip, index, entry.data.size());
            }
        }
        if (index < 0) {
            *error = entry.name + QStringLiteral(": ") + archiveError(zip);
            return false;
        }
    }
    return true;
}

// Formats whose data is compressed already: deflating it again gains next to nothing.
bool isCompressedFormat(const QString &name)
{
    static const QSet<QString> suffixes = {
        QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("png"), QStringLiteral("gif"),
        QStringLiteral("webp"), QStringLiteral("mp3"), QStringLiteral("m4a"), QStringLiteral("aac"),
        QStringLiteral("ogg"), QStringLiteral("opus"), QStringLiteral("mp4"), QStringLiteral("m4v"),
        QStringLiteral("mov"), QStringLiteral("webm"), QStringLiteral("woff"), QStringLiteral("woff2"),
        QStringLiteral("zip"), QStringLiteral("gz"), QStringLiteral("bz2"), QStringLiteral("xz"),
        QStringLiteral("7z"), QStringLiteral("sdapp")};
    // Only the last suffix counts and its case does not: "Cover.JPG" gives "jpg" and "a.tar.gz"
    // gives "gz". A name without a suffix gives an empty string, which is not in the set.
    return suffixes.contains(QFileInfo(name).suffix().toLower());
}

// zlib's own default: nearly the size of its best for a fraction of the time.
constexpr zip_uint32_t kQuickDeflateLevel = 6;
// Longer link texts are no path of an archive's entry.
constexpr qint64 kMaxLinkText = 4096;

// Stores type and permissions in the high 16 bits of the external attributes: 0100755 (0x81ED)
// becomes 0x81ED0000. entries() and extractTo() shift it back by 16.
void setUnixMode(zip_t *zip, zip_int64_t index, mode_t mode)
{
    zip_file_set_external_attributes(zip, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                     static_cast<zip_uint32_t>(mode) << 16);
}

// Only registers the file: libzip reads its bytes in zip_close, so it must stay where it is until
// then. A name already in the archive is an error here, unlike in addMemoryEntries().
bool addFileEntry(zip_t *zip, const QFileInfo &file, const QString &name, QString *error, bool quickly = false)
{
    zip_source_t *source = zip_source_file(zip, QFile::encodeName(file.absoluteFilePath()).constData(), 0, 0);
    zip_int64_t index = source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
        if (source)
            zip_source_free(source);
        *error = name + QStringLiteral(": ") + archiveError(zip);
        return false;
    }
    // Keep the permission bits, so tools stay executable once unpacked.
    struct stat st {};
    // The mask drops write permission for group and others as well as the set-user-ID bit: 0664 is
    // kept as 0644 and 04775 as 0755. When stat fails, the entry keeps libzip's default attributes
    // and is still added.
    if (::stat(QFile::encodeName(file.absoluteFilePath()).constData(), &st) == 0)
        setUnixMode(zip, index, S_IFREG | (st.st_mode & 0755));
    // Without `quickly` libzip's default method stays, for formats that are compressed already
    // too.
    if (quickly) {
        const bool store = isCompressedFormat(name);
        zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), store ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 store ? 0 : kQuickDeflateLevel);
    }
    storeWhenSmall(zip, index, file.size());
    return true;
}

// A link entry named `name` to the entry `target`, written as a path
// relative to the link's folder.
bool addLinkEntry(zip_t *zip, const QString &name, const QString &target, QString *error)
{
    // The leading "/" treats the archive's root as the root of the file system, which makes this
    // plain path arithmetic. A link "b/x" to "a/x" gets the folder "/b" and the text "../a/x"; a
    // link "x" at the top gets the folder "/" and the text "a/x".
    const QString folder = QStringLiteral("/") + name.section(QLatin1Char('/'), 0, -2);
    const QByteArray text = QDir(folder).relativeFilePath(QStringLiteral("/") + target).toUtf8();
    // libzip frees the copy once the archive is written.
    void *copy = std::malloc(size_t(text.size()));
    if (copy)
        std::memcpy(copy, text.constData(), size_t(text.size()));
    // The final 1 hands the copy to libzip. `text` itself ends with this function, before
    // zip_close reads the bytes.
    zip_source_t *source = copy ? zip_source_buffer(zip, copy, zip_uint64_t(text.size()), 1) : nullptr;
    zip_int64_t index = source ? zip_file_add(zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) : -1;
    // Freeing the source frees the copy along with it, so the copy is freed directly only when no
    // source was made.
    if (index < 0) {
        if (source)
            zip_source_free(source);
        else
            std::free(copy);
        *error = name + QStringLiteral(": ") + archiveError(zip);
        return false;
    }
    // The link type in the mode is what extractTo() knows a link entry by; without it the path
    // text would be unpacked as a small file.
    setUnixMode(zip, index, S_IFLNK | 0777);
    zip_set_file_compression(zip, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    return true;
}

// The entries below `folder` in name order; links are left out and not entered.
QList<QFileInfo> folderContent(const QString &folder)
{
    QList<QFileInfo> found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (!info.isSymLink())
            found.append(info);
    }
    // The file system lists entries in no fixed order. Sorting makes the order of the archive
    // repeatable, puts a folder before what it holds, and settles which name of a shared file
    // comes first in zipFolder().
    std::sort(found.begin(), found.end(),
              [](const QFileInfo &a, const QFileInfo &b) { return a.filePath() < b.filePath(); });
    return found;
}

// A name from an archive as a clean relative path: separators unified, empty and
// "." segments dropped. Nothing for absolute names and ".." segments.
std::optional<QString> safeRelativeName(QString name)
{
    // Backslashes are turned first, so that the checks below see the separators of Windows names
    // too: "a\b/./c//d" comes out as "a/b/c/d".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The colon test refuses drive names such as "C:\x" and "C:x", and with them any other name
    // whose second character is a colon.
    if (name.startsWith(QLatin1Char('/')) || (name.size() >= 2 && name.at(1) == QLatin1Char(':')))
        return std::nullopt;
    QStringList kept;
    for (const QString &segment : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        // Refused even where the name would stay inside, as in "a/../b"; resolveLinks() therefore
        // folds the ".." of link texts before it calls this.
        if (segment == QLatin1String(".."))
            return std::nullopt;
        if (segment != QLatin1String("."))
            kept.append(segment);
    }
    // A name such as "./" comes out empty, not refused: extractTo() skips it for a folder and
    // fails for a file.
    return kept.join(QLatin1Char('/'));
}

// Hidden entries and dangling links count as content too, so a folder that holds only ".x" is not
// empty.
bool isEmptyRealFolder(const QString &path)
{
    return PathEntry::isRealFolder(path) && QDir(path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// POSIX rename replaces an existing file in one step and does not work across file systems, so the
// staging folder has to lie on the same one as the destination.
bool renamePath(const QString &from, const QString &to)
{
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

// A new private folder inside `parent` named `prefix` plus six random characters.
QString makeUniqueFolder(const QString &parent, const QString &prefix)
{
    // mkdtemp writes the random characters over the six X in this very buffer and makes the folder
    // with mode 0700. The result is empty when it fails.
    QByteArray name = QFile::encodeName(parent + QLatin1Char('/') + prefix + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(name.data()))
        return QString();
    return QFile::decodeName(name);
}

// An entry that passed the checks of extractTo(). resolveLinks() fills in linkTarget, and nothing
// is written before the whole plan is complete.
struct PlannedEntry
{
    zip_uint64_t index = 0;
    QString path; // relative to the destination
    bool isFolder = false;
    bool executable = false;
    qint64 declaredSize = 0; // what the central directory says the entry inflates to
    bool isLink = false;
    QString linkTarget; // a link's file, relative to the destination, once resolved
};

// Room kept free on the disk beside what an archive declares.
constexpr qint64 kFreeSpaceMargin = qint64(64) << 20;
// Sizes an archive declares are taken up to this, so that sums of them never
// overflow; it is far beyond any disk.
constexpr qint64 kSizeCeiling = qint64(1) << 61;

// Two values at the ceiling add up to 2^62, which still fits in a qint64, so a sum can be clamped
// again after each addition.
qint64 clampedSize(zip_uint64_t size)
{
    return qint64(std::min<zip_uint64_t>(size, zip_uint64_t(kSizeCeiling)));
}

// An entry that no file of a book packs into: a large one of (nearly) a
// single repeated byte, made to fill the disk from a small download.
bool inflatesBeyondRatio(qint64 declared, qint64 packed, const ExtractLimits &limits)
{
    // A ratio of zero or less switches the check off. The division below drops the remainder: with
    // a limit of 100, an entry of 100.9 times its packed size passes and one of 101 times does
    // not.
    if (limits.maxInflationRatio <= 0 || declared <= ExtractLimits::ratioCheckedAboveBytes)
        return false;
    // Divided rather than multiplied: the product could overflow.
    return packed <= 0 || declared / packed > limits.maxInflationRatio;
}

// Removes the staging folder unless the extraction handed it over.
class StagingGuard
{
public:
    explicit StagingGuard(QString path) : m_path(std::move(path)) {}
    // There is no call to release the folder: once it has been renamed into place, nothing exists
    // at the old path and there is nothing to remove. After a handover file by file, this clears
    // the folders left behind.
    ~StagingGuard()
    {
        if (!m_path.isEmpty() && PathEntry::exists(m_path))
            QDir(m_path).removeRecursively();
    }
    // A copy would remove the same folder a second time, or while the other guard still needs it.
    StagingGuard(const StagingGuard &) = delete;
    StagingGuard &operator=(const StagingGuard &) = delete;

private:
    QString m_path;
};

void makeExecutable(const QString &path)
{
    // Gives the right to execute to those who may read: 0644 becomes 0755, 0640 becomes 0750 and
    // 0600 becomes 0700. The mode in the archive decides only whether this is called, not which
    // bits are set.
    QFile::Permissions permissions = QFile::permissions(path) | QFile::ExeOwner | QFile::ExeUser;
    if (permissions & QFile::ReadGroup)
        permissions |= QFile::ExeGroup;
    if (permissions & QFile::ReadOther)
        permissions |= QFile::ExeOther;
    QFile::setPermissions(path, permissions);
}

// Streams one entry's inflated bytes to `sink`; stops with false when the entry is
// damaged (libzip checks the CRC at its end) or when `sink` says so.
bool inflateEntry(zip_t *zip, zip_uint64_t index, const std::function<bool(const char *, qint64)> &sink,
                  QString *error)
{
    // Damage may show only at the last chunk, when the sink has already taken the earlier ones;
    // callers must throw away what they gathered when this returns false.
    zip_file_t *file = zip_fopen_index(zip, index, 0);
    if (!file) {
        *error = archiveError(zip);
        return false;
    }
    std::vector<char> chunk(kReadChunk);
    bool ok = true;
    for (;;) {
        const zip_int64_t got = zip_fread(file, chunk.data(), chunk.size());
        if (got < 0) {
            *error = QString::fromUtf8(zip_file_strerror(file));
            ok = false;
            break;
        }
        if (got == 0)
            break;
        // `error` is left alone here: the sinks of read() and extractTo() put their own reason
        // into it.
        if (!sink(chunk.data(), got)) {
            ok = false;
            break;
        }
    }
    zip_fclose(file);
    return ok;
}
// Reads what each link entry of `plan` names and checks that it is a file
// entry of the same archive; the links' files count again in the declared
// total, as each is given back whole. False, with `error`, for a link that
// leads anywhere else, to another link, or onto a name the archive uses twice.
bool resolveLinks(zip_t *zip, std::vector<PlannedEntry> &plan, qint64 *declaredTotal, QString *error)
{
    QHash<QString, qint64> fileSizes;
    QSet<QString> linkNames;
    // A first pass over the whole plan, since a link may come before its file in the archive.
    for (const PlannedEntry &entry : plan) {
        if (entry.isLink)
            linkNames.insert(entry.path);
        else if (!entry.isFolder)
            fileSizes.insert(entry.path, entry.declaredSize);
    }
    for (PlannedEntry &entry : plan) {
        if (!entry.isLink)
            continue;
        // Turns down a link whose name ends like a folder's, one with too long a text, and one
        // whose name a file entry has as well.
        if (entry.isFolder || entry.declaredSize > kMaxLinkText || fileSizes.contains(entry.path)) {
            *error = entry.path + QStringLiteral(": not a link to a file of the archive");
            return false;
        }
        QByteArray text;
        // The declared size is only a claim, so the bytes that really come out are held to the
        // same limit.
        if (!inflateEntry(zip, entry.index, [&](const char *bytes, qint64 n) {
                text.append(bytes, n);
                return text.size() <= kMaxLinkText;
            }, error))
            return false;
        const QString target = QString::fromUtf8(text);
        const QString folder = entry.path.section(QLatin1Char('/'), 0, -2);
        // The text counts from the link's own folder, and cleanPath folds the ".." that stay
        // inside: "a/l" with the text "../b/f" gives "b/f". With "../../f" a leading ".." is left
        // over, which safeRelativeName() refuses.
        const std::optional<QString> resolved = target.startsWith(QLatin1Char('/'))
            ? std::nullopt
            : safeRelativeName(QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target));
        // fileSizes holds files only, so a link to a folder or to another link fails here, and
        // chains or loops of links cannot arise.
        if (!resolved || !fileSizes.contains(*resolved) || linkNames.contains(*resolved)) {
            *error = entry.path + QStringLiteral(": links only to a file of the same archive are unpacked");
            return false;
        }
        entry.linkTarget = *resolved;
        *declaredTotal = std::min(*declaredTotal + fileSizes.value(*resolved), kSizeCeiling);
    }
    return true;
}
} // namespace

bool ZipArchive::zipFolder(const QString &folder, const QString &archivePath, FolderContent content,
                           const Progress &progress)
{
    Packing packing;
    packing.content = content;
    packing.progress = progress;
    return zipFolder(folder, archivePath, packing);
}

bool ZipArchive::zipFolder(const QString &folder, const QString &archivePath, const Packing &packing)
{
    const QDir root(folder);
    if (!root.exists())
        return false;
    const QString archive = QFileInfo(archivePath).absoluteFilePath();
    // The first name of each file with several names, by its identity.
    QHash<QPair<quint64, quint64>, QString> firstNames;
    QString error;
    // The callback and writeArchive() share `error`, so the warning below names the entry that
    // failed when there is one.
    const bool ok = writeArchive(archivePath, [&](zip_t *zip) {
        for (const QFileInfo &info : folderContent(root.absolutePath())) {
            // The archive may lie inside the folder being packed; an earlier one there must not
            // end up in its successor.
            if (info.absoluteFilePath() == archive)
                continue;
            const QString name = root.relativeFilePath(info.absoluteFilePath());
            if (info.isDir()) {
                // Folders get entries of their own only with Everything. In the other modes a
                // folder shows only through the names of its files, so empty folders are lost.
                if (packing.content == FolderContent::Everything
                    && zip_dir_add(zip, (name + QLatin1Char('/')).toUtf8().constData(), ZIP_FL_ENC_UTF_8) < 0) {
                    error = name + QStringLiteral(": ") + archiveError(zip);
                    return false;
                }
                continue;
            }
            if (packing.content == FolderContent::VisibleFilesOnly && info.fileName().startsWith(QLatin1Char('.')))
                continue;
            struct stat st {};
            if (packing.sharedFilesOnce && ::lstat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) == 0
                && S_ISREG(st.st_mode) && st.st_nlink > 1) {
                // An inode number is unique only within its device, so both make the key. When
                // "a/x" and "b/x" are one file, "a/x" is packed whole and "b/x" becomes a link
                // entry to it.
                const QPair<quint64, quint64> identity(st.st_dev, st.st_ino);
                if (const auto first = firstNames.constFind(identity); first != firstNames.cend()) {
                    if (!addLinkEntry(zip, name, *first, &error))
                        return false;
                    continue;
                }
                // Also reached when the file's other names lie outside the folder; it is then
                // packed whole and the name is not looked up again.
                firstNames.insert(identity, name);
            }
            if (!addFileEntry(zip, info, name, &error, packing.quickly))
                return false;
        }
        return true;
    }, &error, packing.progress, packing.isCancelled);
    if (!ok)
        qWarning("zip of %s failed: %s", qPrintable(folder), qPrintable(error));
    return ok;
}

bool ZipArchive::writeEntries(const QList<MemoryEntry> &entries, const QString &archivePath)
{
    QString error;
    const bool ok = writeArchive(archivePath, [&](zip_t *zip) { return addMemoryEntries(zip, entries, &error); }, &error);
    if (!ok)
        qWarning("writing %s failed: %s", qPrintable(archivePath), qPrintable(error));
    return ok;
}

QByteArray ZipArchive::entriesToData(const QList<MemoryEntry> &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *zip = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
    if (!zip) {
        // The archive owns the buffer only once it has been opened from it; before that the buffer
        // is still ours to free.
        if (buffer)
            zip_source_free(buffer);
        zip_error_fini(&error);
        return QByteArray();
    }
    zip_error_fini(&error);
    zip_source_keep(buffer); // survives zip_close, which fills it
    QString message;
    QByteArray result;
    if (addAndClose(zip, [&](zip_t *z) { return addMemoryEntries(z, entries, &message); }, &message)) {
        zip_stat_t st;
        zip_stat_init(&st);
        // The finished archive can be read from the buffer only after zip_close, which
        // addAndClose() has called by now.
        if (zip_source_stat(buffer, &st) == 0 && zip_source_open(buffer) == 0) {
            result.resize(static_cast<qsizetype>(st.size));
            // A short read gives an empty array, never a truncated archive.
            if (zip_source_read(buffer, result.data(), st.size) != static_cast<zip_int64_t>(st.size))
                result.clear();
            zip_source_close(buffer);
        }
    } else {
        qWarning("zip in memory failed: %s", qPrintable(message));
    }
    // Gives back the reference taken by zip_source_keep; the archive's own went with zip_close or
    // zip_discard.
    zip_source_free(buffer);
    return result;
}

// The constructor, the moves and the destructor are defined here because unique_ptr needs the
// complete Handle. A moved-from archive has no handle: it counts as closed and has no error text.
ZipArchive::ZipArchive(std::unique_ptr<Handle> handle) : m_handle(std::move(handle)) {}
ZipArchive::ZipArchive(ZipArchive &&other) noexcept = default;
ZipArchive &ZipArchive::operator=(ZipArchive &&other) noexcept = default;
ZipArchive::~ZipArchive() = default;

// Always returns an object, opened or not; callers ask isOpen() and find the reason in
// errorString().
ZipArchive ZipArchive::openFile(const QString &path)
{
    auto handle = std::make_unique<Handle>();
    int code = 0;
    handle->zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!handle->zip)
        handle->error = path + QStringLiteral(": ") + libzipError(code);
    // extractTo() holds the packed sizes of all entries together against this.
    handle->size = QFileInfo(path).size();
    return ZipArchive(std::move(handle));
}

ZipArchive ZipArchive::openData(const QByteArray &data)
{
    auto handle = std::make_unique<Handle>();
    handle->data = data;
    handle->size = data.size();
    zip_error_t error;
    zip_error_init(&error);
    // Points into the handle's own array, not the parameter, because libzip reads from these
    // bytes, uncopied, as long as the archive is open.
    zip_source_t *source = zip_source_buffer_create(handle->data.constData(), handle->data.size(), 0, &error);
    if (source) {
        handle->zip = zip_open_from_source(source, ZIP_RDONLY, &error);
        if (!handle->zip)
            zip_source_free(source);
    }
    if (!handle->zip)
        handle->error = libzipError(&error);
    zip_error_fini(&error);
    return ZipArchive(std::move(handle));
}

bool ZipArchive::isOpen() const
{
    return m_handle && m_handle->zip;
}

QString ZipArchive::errorString() const
{
    return m_handle ? m_handle->error : QString();
}

QList<ZipArchive::Entry> ZipArchive::entries() const
{
    QList<Entry> list;
    if (!isOpen())
        return list;
    const zip_int64_t count = zip_get_num_entries(m_handle->zip, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        // An entry that cannot be examined is left out, so a position in this list is not always
        // the index in the archive.
        if (zip_stat_index(m_handle->zip, static_cast<zip_uint64_t>(i), 0, &st) != 0)
            continue;
        Entry entry;
        entry.name = QString::fromUtf8(st.name);
        entry.size = static_cast<qint64>(st.size);
        entry.compressedSize = static_cast<qint64>(st.comp_size);
        entry.isFolder = entry.name.endsWith(QLatin1Char('/'));
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(m_handle->zip, static_cast<zip_uint64_t>(i), 0, &system, &attributes) == 0)
            entry.unixMode = attributes >> 16;
        list.append(entry);
    }
    return list;
}

std::optional<QByteArray> ZipArchive::read(const QString &name, qint64 maxBytes) const
{
    if (!isOpen())
        return std::nullopt;
    const zip_int64_t index = zip_name_locate(m_handle->zip, name.toUtf8().constData(), 0);
    // An entry that exists but is empty gives an empty array; nullopt is kept for failures.
    if (index < 0) {
        m_handle->error = name + QStringLiteral(": no such entry");
        return std::nullopt;
    }
    QByteArray data;
    const bool ok = inflateEntry(m_handle->zip, static_cast<zip_uint64_t>(index), [&](const char *bytes, qint64 n) {
        // Tested before the chunk is appended, on bytes really inflated and not on the declared
        // size, so the result does not grow past maxBytes. Zero or less means no limit.
        if (maxBytes > 0 && data.size() + n > maxBytes) {
            m_handle->error = name + QStringLiteral(": larger than allowed");
            return false;
        }
        data.append(bytes, n);
        return true;
    }, &m_handle->error);
    if (!ok)
        return std::nullopt;
    return data;
}

// Returns false with the reason in the handle's error. Until the handover at the end, only the
// staging folder and missing folders above the destination are made; what is at the destination
// already stays as it is.
bool ZipArchive::extractTo(const QString &destination, const ExtractLimits &limits, ExtractMode mode) const
{
    if (!isOpen())
        return false;
    zip_t *zip = m_handle->zip;
    QString &error = m_handle->error;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (limits.maxEntries > 0 && count > limits.maxEntries) {
        error = QStringLiteral("too many entries: %1").arg(count);
        return false;
    }

    // Check every name, type and size before anything is written.
    std::vector<PlannedEntry> plan;
    qint64 compressedTotal = 0;
    qint64 declaredTotal = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // ZIP_FL_ENC_GUESS makes libzip convert names stored in the old DOS code page, so that
        // fromUtf8 below can read them.
        const char *rawName = zip_get_name(zip, index, ZIP_FL_ENC_GUESS);
        if (!rawName) {
            error = archiveError(zip);
            return false;
        }
        const QString name = QString::fromUtf8(rawName);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        zip_file_get_external_attributes(zip, index, 0, &system, &attributes);
        // Unix tools keep the file mode in the high half; other systems leave it zero.
        const mode_t unixMode = attributes >> 16;
        const mode_t type = unixMode & S_IFMT;
        // A type of zero means that the archive gives none, and the entry is taken as a plain file
        // or, by its name, a folder. Devices, pipes and sockets end the extraction.
        if (type != 0 && type != S_IFREG && type != S_IFDIR && type != S_IFLNK) {
            error = name + QStringLiteral(": special files are not unpacked");
            return false;
        }
        const std::optional<QString> path = safeRelativeName(name);
        if (!path) {
            error = name + QStringLiteral(": name leaves the destination");
            return false;
        }
        // The backslash counts as well, because safeRelativeName() has dropped the trailing
        // separator of either kind from the path.
        const bool isFolder = name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')) || type == S_IFDIR;
        if (path->isEmpty()) {
            if (isFolder)
                continue;
            error = name + QStringLiteral(": no file name");
            return false;
        }
        zip_stat_t st;
        zip_stat_init(&st);
        // Without both sizes the checks below would have nothing to rest on, so an entry that
        // lacks one is refused.
        if (zip_stat_index(zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
            error = name + QStringLiteral(": ") + archiveError(zip);
            return false;
        }
        // Every entry's compressed bytes lie somewhere in the archive: when
        // together they need more room than it has, entries overlap, and an
        // archive of overlapping entries inflates one stream many times over.
        compressedTotal += clampedSize(st.comp_size);
        // Two entries of 600 packed bytes in an archive of 1,000 make 1,200 and are refused.
        // Comparing after each entry also keeps the sum from overflowing.
        if (compressedTotal > m_handle->size) {
            error = QStringLiteral("the archive's entries overlap");
            return false;
        }
        if (path->section(QLatin1Char('/'), 0, 0) == kResourceForkFolder)
            continue;
        const qint64 declared = isFolder ? 0 : clampedSize(st.size);
        if (inflatesBeyondRatio(declared, clampedSize(st.comp_size), limits)) {
            error = name + QStringLiteral(": would inflate %1 bytes from %2, more than %3 times its packed size")
                               .arg(declared)
                               .arg(clampedSize(st.comp_size))
                               .arg(limits.maxInflationRatio);
            return false;
        }
        declaredTotal = std::min(declaredTotal + declared, kSizeCeiling);
        // A single execute bit, for the owner, the group or others, is enough to mark the file as
        // executable.
        plan.push_back({index, *path, isFolder, (unixMode & 0111) != 0, declared, type == S_IFLNK, {}});
    }
    // Adds the size of each linked file to declaredTotal, so it has to run before that total is
    // held against the limit and the free space: a file of 60 MB with one link to it counts as 120
    // MB.
    if (!resolveLinks(zip, plan, &declaredTotal, &error))
        return false;
    if (limits.maxInflatedBytes > 0 && declaredTotal > limits.maxInflatedBytes) {
        error = QStringLiteral("the archive declares %1 bytes, more than the %2 allowed")
                    .arg(declaredTotal)
                    .arg(limits.maxInflatedBytes);
        return false;
    }

    // cleanPath drops a trailing "/": for "/x/book/" the name is then "book" and the parent "/x",
    // and both are needed for the staging folder.
    const QFileInfo target(QDir::cleanPath(QFileInfo(destination).absoluteFilePath()));
    const QString dest = target.absoluteFilePath();
    // Makes the parent only. Whether the destination itself exists decides below how the tree is
    // handed over.
    if (!QDir().mkpath(target.absolutePath())) {
        error = target.absolutePath() + QStringLiteral(": cannot be created");
        return false;
    }
    // Refused before it fills the disk, rather than after.
    const QStorageInfo disk(target.absolutePath());
    // The margin is 64 MiB, so an archive that declares 1,000 MiB needs 1,064 MiB free. The check
    // is passed over when the disk's free space is not known.
    if (disk.isValid() && disk.bytesAvailable() >= 0 && declaredTotal + kFreeSpaceMargin > disk.bytesAvailable()) {
        error = QStringLiteral("%1 has %2 bytes free; the archive needs %3")
                    .arg(target.absolutePath())
                    .arg(disk.bytesAvailable())
                    .arg(declaredTotal);
        return false;
    }
    // Made beside the destination, so that the renames below stay within one file system; for
    // "book" the name starts with ".book.unzip-".
    const QString staging = makeUniqueFolder(target.absolutePath(), QLatin1Char('.') + target.fileName() + QStringLiteral(".unzip-"));
    if (staging.isEmpty()) {
        error = target.absolutePath() + QStringLiteral(": no staging folder");
        return false;
    }
    StagingGuard guard(staging);
    const QString stagingPrefix = staging + QLatin1Char('/');

    // `folders` and `files` list what was staged, for the case that the destination exists and is
    // filled piece by piece.
    QSet<QString> folders;
    QSet<QString> seenFiles;
    QStringList files;
    qint64 inflated = 0;
    for (const PlannedEntry &entry : plan) {
        const QString path = QDir::cleanPath(stagingPrefix + entry.path);
        if (!path.startsWith(stagingPrefix)) {
            error = entry.path + QStringLiteral(": name leaves the destination");
            return false;
        }
        const QString folder = entry.isFolder ? entry.path : entry.path.section(QLatin1Char('/'), 0, -2);
        if (!folder.isEmpty() && !QDir().mkpath(stagingPrefix + folder)) {
            error = folder + QStringLiteral(": folder cannot be created");
            return false;
        }
        // Adds the parents as well: "a/b/c" puts in "a/b/c", "a/b" and "a". The handover makes
        // folders one level at a time and needs each of them.
        for (QString f = folder; !f.isEmpty(); f = f.section(QLatin1Char('/'), 0, -2))
            folders.insert(f);
        if (entry.isFolder || entry.isLink)
            continue;
        QFile out(path);
        // A name that the archive holds twice is written over here, so the last entry counts.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            error = entry.path + QStringLiteral(": ") + out.errorString();
            return false;
        }
        qint64 entryInflated = 0;
        const bool ok = inflateEntry(zip, entry.index, [&](const char *bytes, qint64 n) {
            inflated += n;
            entryInflated += n;
            // Counts the bytes that really come out, over all entries; the earlier check could go
            // only by what the archive declares.
            if (limits.maxInflatedBytes > 0 && inflated > limits.maxInflatedBytes) {
                error = entry.path + QStringLiteral(": archive inflates past the allowed size");
                return false;
            }
            // The limits and the free space were checked against the declared sizes, so an entry
            // may not grow past its own.
            if (entryInflated > entry.declaredSize) {
                error = entry.path + QStringLiteral(": inflates past the size the archive declares");
                return false;
            }
            if (out.write(bytes, n) != n) {
                error = entry.path + QStringLiteral(": ") + out.errorString();
                return false;
            }
            return true;
        }, &error);
        out.close();
        if (!ok)
            return false;
        if (entry.executable)
            makeExecutable(path);
        // A repeated name is listed once: after the first rename in the handover the staged file
        // is gone, and a second one would fail.
        if (!seenFiles.contains(entry.path)) {
            seenFiles.insert(entry.path);
            files.append(entry.path);
        }
    }
    // The links once the files they name are there. A second name of a file
    // is only made where the program alone keeps the tree.
    const bool shareFiles = TempFolders::holds(dest);
    for (const PlannedEntry &entry : plan) {
        if (!entry.isLink)
            continue;
        const QString path = stagingPrefix + entry.path;
        QString reason;
        const bool made = shareFiles ? FileLink::linkOrCopy(stagingPrefix + entry.linkTarget, path, &reason)
                                     : FileCopy::copy(stagingPrefix + entry.linkTarget, path, &reason);
        if (!made) {
            error = entry.path + QStringLiteral(": ") + reason;
            return false;
        }
        // Links are ordinary staged files by now and are moved like the others.
        files.append(entry.path);
    }

    // Hand the staged tree over.
    if (!PathEntry::exists(dest)) {
        // The whole tree appears in one step, and the guard then finds nothing left to remove. The
        // new folder keeps the mode 0700 it got from mkdtemp.
        if (renamePath(staging, dest))
            return true;
        error = dest + QStringLiteral(": cannot be written");
        return false;
    }
    // An empty folder is filled in place rather than replaced: it may be a
    // work folder, which its run holds by the folder itself.
    if (mode == ExtractMode::Replace && !isEmptyRealFolder(dest)) {
        // A rename cannot put a folder over one that holds something, so the old tree first moves
        // to "old" inside a private folder. oldGuard removes it when this block ends.
        const QString aside = makeUniqueFolder(target.absolutePath(), QLatin1Char('.') + target.fileName() + QStringLiteral(".old-"));
        StagingGuard oldGuard(aside);
        if (aside.isEmpty() || !renamePath(dest, aside + QStringLiteral("/old"))) {
            error = dest + QStringLiteral(": cannot be replaced");
            return false;
        }
        if (!renamePath(staging, dest)) {
            renamePath(aside + QStringLiteral("/old"), dest);
            error = dest + QStringLiteral(": cannot be replaced");
            return false;
        }
        return true;
    }
    // Reached by an empty real folder in either case, and by anything else at the destination only
    // when the mode is not Replace.
    if (!QFileInfo(dest).isDir()) {
        error = dest + QStringLiteral(": not a folder");
        return false;
    }
    // Never follow a link that already sits in the destination.
    QStringList sortedFolders(folders.begin(), folders.end());
    // A parent's path is the beginning of its children's and sorts before them, so it exists when
    // mkdir, which makes a single level, comes to the child.
    std::sort(sortedFolders.begin(), sortedFolders.end());
    for (const QString &folder : sortedFolders) {
        const QString path = dest + QLatin1Char('/') + folder;
        // A real folder already there is kept with its content and a missing one is made; a file
        // or a link under that name ends the extraction.
        if (!PathEntry::isRealFolder(path) && (PathEntry::exists(path) || !QDir().mkdir(path))) {
            error = path + QStringLiteral(": not a folder");
            return false;
        }
    }
    for (const QString &file : files) {
        // Replaces a file of the same name in one step; a link there is itself replaced and its
        // target left alone. Files that the archive does not name stay.
        if (!renamePath(stagingPrefix + file, dest + QLatin1Char('/') + file)) {
            error = dest + QLatin1Char('/') + file + QStringLiteral(": cannot be written");
            return false;
        }
    }
    return true;
}
