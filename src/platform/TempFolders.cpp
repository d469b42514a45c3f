#include "TempFolders.h"

#include "AppPaths.h"
#include "FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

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
    const QStringList parts = prefix.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return QString();
    }
    QString folder = AppPaths::privateTempBase();
    if (folder.isEmpty())
        return QString();
    for (const QString &part : parts) {
        folder += QLatin1Char('/') + part;
        if (!ensurePrivateFolder(folder))
            return QString();
    }
    QByteArray pattern = QFile::encodeName(folder + QStringLiteral("/temp.XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    const QString made = QFile::decodeName(pattern);
    holdWhileRunning(made);
    return made;
}

int TempFolders::removeAbandoned()
{
    const QString base = AppPaths::privateTempBase();
    if (base.isEmpty())
        return 0;
    QStringList candidates;
    QDirIterator it(base, {QStringLiteral("temp.??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        candidates.append(it.next());
    const QDateTime freshSince = QDateTime::currentDateTime().addSecs(-kFreshSeconds);
    int removed = 0;
    for (const QString &folder : std::as_const(candidates)) {
        const QFileInfo info(folder);
        if (!info.isDir() || info.isSymLink() || info.lastModified() > freshSince)
            continue;
        // Held by nobody, this process included (a second lock on a folder
        // this process holds is refused like anyone else's).
        const FolderLock probe(folder);
        if (probe.isHeld() && QDir(folder).removeRecursively())
            ++removed;
    }
    return removed;
}

void TempFolders::removeMade(const QString &folder)
{
    const QString base = AppPaths::privateTempBase();
    const QFileInfo info(folder);
    if (!base.isEmpty() && !folder.isEmpty() && info.isDir() && !info.isSymLink()
        && QDir::cleanPath(folder).startsWith(QDir::cleanPath(base) + QLatin1Char('/')))
        QDir(folder).removeRecursively();
}

void TempFolders::holdWhileRunning(const QString &folder)
{
    static std::mutex mutex;
    static std::vector<std::pair<QString, std::unique_ptr<FolderLock>>> held;
    std::lock_guard lock(mutex);
    // Folders removed since are let go of.
    std::erase_if(held, [](const auto &entry) { return !QFileInfo::exists(entry.first); });
    held.emplace_back(folder, std::make_unique<FolderLock>(folder));
}

bool TempFolders::ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
