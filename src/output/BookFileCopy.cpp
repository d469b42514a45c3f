#include "output/BookFileCopy.h"

#include "book/PlainName.h"
#include "core/AppLog.h"
#include "platform/AppPaths.h"
#include "platform/FileCopy.h"
#include "platform/FileLink.h"
#include "platform/PathEntry.h"
#include "platform/TempFolders.h"
#include "platform/WriteFailureWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

QString BookFileCopy::targetIn(const QString &folder, const QString &name, const QString &what)
{
    if (PlainName::isPlain(name))
        return folder + QLatin1Char('/') + name;
    logSave(QStringLiteral("Book file skipped: %1 \"%2\" would leave its folder").arg(what, name));
    return QString();
}

bool BookFileCopy::replaceFile(const QString &source, const QString &target)
{
    if (!PathEntry::isRegularFile(source) || target.isEmpty())
        return false;
    // The copy goes in beside the target, under a name of this process's own
    // that no file of the user's bears, and is renamed over it: a reader of
    // the folder (the live preview's server) finds the old file or the new
    // one, never none and never half of one.
    static std::atomic<quint32> copies = 0;
    const QString part = QStringLiteral("%1.sv-%2-%3.part").arg(target).arg(::getpid()).arg(copies++);
    QFile::remove(part); // left by an earlier run that had this process number
    if (!FileCopy::copy(source, part))
        return false;
    if (::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    const int error = errno;
    QFile::remove(part);
    // A folder standing at the target is left, as a copy would leave it.
    if (error != EISDIR)
        WriteFailureWatch::reportError(target, error);
    return false;
}

namespace {
// A file of the program's work folders with no other name anywhere.
bool isWorkFileAlone(const QString &path)
{
    struct stat st {};
    return TempFolders::holds(path) && ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)
           && st.st_nlink == 1;
}
} // namespace

bool BookFileCopy::linkOrCopy(const QString &source, const QString &target)
{
    PathEntry::removeFile(target);
    if (TempFolders::holds(target) || isWorkFileAlone(source))
        return FileLink::linkOrCopy(source, target);
    return FileCopy::copy(source, target);
}

bool BookFileCopy::linkInBook(const QString &source, const QString &target)
{
    PathEntry::removeFile(target);
    return FileLink::linkOrCopy(source, target);
}

bool BookFileCopy::haveSameBytes(const QString &first, const QString &second)
{
    struct stat a {};
    struct stat b {};
    if (::stat(QFile::encodeName(first).constData(), &a) != 0 || ::stat(QFile::encodeName(second).constData(), &b) != 0
        || !S_ISREG(a.st_mode) || !S_ISREG(b.st_mode) || a.st_size != b.st_size)
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    QFile one(first);
    QFile two(second);
    if (!one.open(QIODevice::ReadOnly) || !two.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 kChunk = 1 << 16;
    while (!one.atEnd()) {
        const QByteArray left = one.read(kChunk);
        if (left.isEmpty() || left != two.read(kChunk))
            return false;
    }
    return two.atEnd();
}

bool BookFileCopy::copyIfMissing(const QString &source, const QString &target)
{
    if (!PathEntry::isRegularFile(source) || target.isEmpty() || PathEntry::exists(target))
        return false;
    return FileCopy::copy(source, target);
}

bool BookFileCopy::ensureFolder(const QString &path)
{
    if (QDir().mkpath(path) && QFileInfo(path).isDir())
        return true;
    // mkpath leaves the error of the step that failed.
    WriteFailureWatch::reportError(path, errno ? errno : ENOTDIR);
    return false;
}

bool BookFileCopy::isSamePath(const QString &first, const QString &second)
{
    return QDir::cleanPath(QFileInfo(first).absoluteFilePath()) == QDir::cleanPath(QFileInfo(second).absoluteFilePath());
}

bool BookFileCopy::liesInTemporaryFolder(const QString &path)
{
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (const QString &base : {QDir::tempPath(), AppPaths::privateTempBase()}) {
        const QString root = QDir::cleanPath(base);
        if (!root.isEmpty() && absolute.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}
