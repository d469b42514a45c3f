/*
 * Makes locked, uniquely named work folders below the private base and clears them away again.
 * makeUnique() checks each prefix level, creates the folder and records it with its lock in one
 * list for the whole process, guarded by a mutex. removeMadeByThisRun() works from that list,
 * while removeAbandoned() searches the disk and uses the locks to tell which folders are still in
 * use. Deleting itself is left to TreeRemoval.
 */
#include "TempFolders.h"

#include "AppPaths.h"
#include "FolderLock.h"
#include "TreeRemoval.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

QString TempFolders::makeUnique(const QString &prefix)
{
    // Empty parts are kept by split(), so "", "/a" and "a//b" each yield one and are refused
    // below.
    const QStringList parts = prefix.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    QString folder = AppPaths::privateTempBase();
    if (folder.isEmpty())
        return QString();
    for (const QString &part : parts) {
        // Each level is checked before the next is made inside it, so a link in the middle of the
        // prefix is never followed.
        folder += QLatin1Char('/') + part;
        if (!ensurePrivateFolder(folder))
            return QString();
    }
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/temp.XXXXXX"));
    // mkdtemp() replaces the X characters in place, so the pattern holds the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        return QString();
    const QString made = QFile::decodeName(pattern);
    holdWhileRunning(made);
    return made;
}

namespace {
const QRegularExpression kUniqueName(QStringLiteral("^temp\\.[^/]{6}$"));

// The unique folders below `folder` (not those inside them): the folders of
// prefixes are searched, closed ones too (opened while they are listed).
void collectUniqueFolders(const QString &folder, QStringList *found)
{
    struct stat st {};
    const QByteArray native = QFile::encodeName(folder);
    // lstat() does not follow links, so the search stays out of linked folders as well as those of
    // other users.
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return;
    const bool closed = (st.st_mode & S_IRUSR) == 0;
    if (closed)
        TreeRemoval::openFolder(folder);
    const QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    // Puts the earlier mode back: a folder of mode 0300 is 0700 only while it is listed. The mask
    // drops the file type bits, which are no part of a mode to set.
    if (closed)
        ::chmod(native.constData(), st.st_mode & 07777);
    for (const QString &name : names) {
        const QString path = folder + QLatin1Char('/') + name;
        if (kUniqueName.match(name).hasMatch())
            found->append(path);
        else
            collectUniqueFolders(path, found);
    }
}
} // namespace

int TempFolders::removeAbandoned()
{
    const QString base = AppPaths::privateTempBase();
    if (base.isEmpty())
        return 0;
    QStringList candidates;
    collectUniqueFolders(base, &candidates);
    // With 10 seconds, a folder changed 4 seconds ago is left alone and one changed 15 seconds ago
    // goes on to the lock test.
    const QDateTime freshSince = QDateTime::currentDateTime().addSecs(-kFreshSeconds);
    int removed = 0;
    for (const QString &folder : std::as_const(candidates)) {
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink() || info.lastModified() > freshSince)
            continue;
        // Held by nobody, this process included (a second lock on a folder
        // this process holds is refused like anyone else's).
        const FolderLock probe(folder);
        // The probe lives until the end of this round, so it still exists while the tree is being
        // removed.
        if (probe.isHeld() && TreeRemoval::remove(folder))
            ++removed;
    }
    return removed;
}

void TempFolders::removeMade(const QString &folder)
{
    const QString base = AppPaths::privateTempBase();
    const QFileInfo info(folder);
    // The added slash keeps out the base itself and neighbours such as "<base>2"; cleaning first
    // resolves "..", so "<base>/../x" does not pass as inside.
    if (!base.isEmpty() && !folder.isEmpty() && info.isDir() && !info.isSymLink()
        && QDir::cleanPath(folder).startsWith(QDir::cleanPath(base) + QLatin1Char('/')))
        TreeRemoval::remove(folder);
}

void TempFolders::removeMadeByThisRun()
{
    // The list is a copy and the mutex is free again by now, so the removals do not run under it.
    for (const QString &folder : heldFolders())
        removeMade(folder);
    // Called for its side effect: it drops the entries of the folders just removed, and their
    // locks with them.
    heldFolders();
}

bool TempFolders::holds(const QString &path)
{
    const QString base = AppPaths::privateTempBase();
    // A relative path is taken from the current directory. The comparison is of text only, so
    // links are not resolved.
    return !base.isEmpty() && !path.isEmpty()
           && QDir::cleanPath(QFileInfo(path).absoluteFilePath()).startsWith(QDir::cleanPath(base) + QLatin1Char('/'));
}

namespace {
struct HeldFolders
{
    std::mutex mutex;
    std::vector<std::pair<QString, std::unique_ptr<FolderLock>>> folders;

    void forgetRemoved()
    {
        std::erase_if(folders, [](const auto &entry) { return !QFileInfo::exists(entry.first); });
    }
};

HeldFolders &heldByThisProcess()
{
    static HeldFolders held;
    return held;
}
} // namespace

void TempFolders::holdWhileRunning(const QString &folder)
{
    HeldFolders &held = heldByThisProcess();
    std::lock_guard lock(held.mutex);
    held.forgetRemoved();
    held.folders.emplace_back(folder, std::make_unique<FolderLock>(folder));
}

QStringList TempFolders::heldFolders()
{
    HeldFolders &held = heldByThisProcess();
    std::lock_guard lock(held.mutex);
    held.forgetRemoved();
    QStringList folders;
    for (const auto &entry : held.folders)
        folders.append(entry.first);
    return folders;
}

bool TempFolders::ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // An existing entry is not yet accepted here; the checks below decide whether it is a folder
    // of ours.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    // An existing folder of mode 0755, say, is narrowed to 0700, and one that cannot be changed is
    // refused.
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
