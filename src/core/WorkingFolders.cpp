/*
 * Locates the temporary work root and the application folder, closes them to listing and clears
 * the temporary areas. Paths are worked out on each call, so no state is kept here. Permission
 * changes go through setFilePermissions(), which looks at the path itself before touching it. The
 * clean-up goes from fixed names to a name pattern and last to folders left empty.
 */
#include "core/WorkingFolders.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"
#include "platform/TreeRemoval.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {
std::optional<struct stat> linkStatus(const QByteArray &path)
{
    struct stat st {};
    // lstat() describes a link itself and not its target, which is what lets the callers recognise
    // links.
    if (::lstat(path.constData(), &st) != 0)
        return std::nullopt;
    return st;
}

void closeFolder(const QString &folder)
{
    // Only the owner's read bit marks a folder as open: 0700 has it and becomes 0300, while 0300
    // lacks it and is left alone.
    const std::optional<struct stat> st = linkStatus(QFile::encodeName(folder));
    // Already closed: changing it again would only wake the keeper once more.
    if (st && S_ISDIR(st->st_mode) && (st->st_mode & S_IRUSR))
        WorkingFolders::setFilePermissions(folder, WorkingFolders::closedMode);
}
} // namespace

QString WorkingFolders::temporaryWorkRoot()
{
    const QString base = AppPaths::privateTempBase();
    // An empty base has to stay empty; joined with the folder name it would give a path directly
    // under "/".
    return base.isEmpty() ? QString() : base + QLatin1Char('/') + AppPaths::appFolderName();
}

QString WorkingFolders::applicationFolder()
{
    return AppUtility::userAppFolderForSubFolder(QStringLiteral("/Tamberlo/") + AppPaths::appFolderName());
}

bool WorkingFolders::setFilePermissions(const QString &path, unsigned mode)
{
    const QByteArray native = QFile::encodeName(path);
    const std::optional<struct stat> st = linkStatus(native);
    // chmod() follows links, so a link is refused before the call.
    return st && !S_ISLNK(st->st_mode) && ::chmod(native.constData(), static_cast<mode_t>(mode)) == 0;
}

void WorkingFolders::repairFolderPermissions()
{
    const QString root = temporaryWorkRoot();
    if (!root.isEmpty())
        closeFolder(root);
    closeFolder(applicationFolder());
}

void WorkingFolders::clearTemporaryFolders()
{
    const QString application = applicationFolder();
    TreeRemoval::remove(application + QStringLiteral("/tmpProjectForExe"));
    TreeRemoval::remove(application + QStringLiteral("/tmpProjectForUpload"));
    const QString base = AppPaths::privateTempBase();
    // The paths below are all built on the base, and with an empty one they would start at the
    // root of the file system.
    if (base.isEmpty())
        return;
    TreeRemoval::remove(temporaryWorkRoot());
    TreeRemoval::remove(base + QStringLiteral("/pageTemp"));
    TreeRemoval::remove(base + QStringLiteral("/Tamberlo/Cache"));
    // The work folders made under other names (TempFolders)...
    QStringList made;
    // Each "?" stands for one character. The paths are gathered before the first removal, so the
    // iterator never walks a tree that is being deleted; a folder nested in another match may be
    // gone by its turn.
    QDirIterator it(base, {QStringLiteral("temp.??????")}, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        made.append(it.next());
    for (const QString &folder : std::as_const(made))
        TreeRemoval::remove(folder);
    // ...and the folders of those names that are left empty, deepest first.
    QStringList folders;
    QDirIterator all(base, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (all.hasNext())
        folders.append(all.next());
    // A folder's path is longer than its parent's, so sorting by length puts "base/a/b" before
    // "base/a", which may have become empty by then.
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
    // No name is checked here: each folder found is tried, and rmdir() leaves those that still
    // hold something.
    for (const QString &folder : std::as_const(folders))
        QDir().rmdir(folder);
}
