/*
 * Writes data under a temporary name and renames it over the target, by one of two ways. Paths in
 * the program's own temporary folders go through writeUnsynced(); the others use QSaveFile, which
 * syncs on commit. Both write through SystemWrite::writeAll(), whose result is 0 or an error
 * number, and a failure by either way is reported to WriteFailureWatch, whether or not the caller
 * asked for the reason.
 */
#include "AtomicFile.h"

#include "SystemWrite.h"
#include "TempFolders.h"
#include "WriteFailureWatch.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Write-then-rename without the sync: the temporary name is this process's
// and this call's own, so writers side by side never share it.
bool writeUnsynced(const QString &path, const QByteArray &data, AtomicFile::Access access, QString *reason)
{
    static std::atomic<unsigned> calls = 0;
    const QByteArray partial = QFile::encodeName(
        path + QStringLiteral(".part%1-%2").arg(QCoreApplication::applicationPid()).arg(calls++));
    const mode_t mode = access == AtomicFile::Access::OwnerOnly ? 0600 : 0666;
    // O_EXCL makes the call fail if the name is taken, instead of writing into a file that is
    // there. The umask still applies: 0666 under 022 becomes 0644.
    const int descriptor = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    int failed = descriptor < 0 ? errno : SystemWrite::writeAll(descriptor, data.constData(), data.size());
    // A failed close can be the first sign of a failed write, so it counts, but it must not hide
    // an earlier error.
    if (descriptor >= 0 && ::close(descriptor) != 0 && failed == 0)
        failed = errno;
    if (failed == 0 && std::rename(partial.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    // Still 0 here means that the rename failed.
    if (failed == 0)
        failed = errno;
    // If the open failed, a file of that name is not ours to remove.
    if (descriptor >= 0)
        ::unlink(partial.constData());
    *reason = qt_error_string(failed);
    return false;
}
} // namespace

bool AtomicFile::write(const QString &path, const QByteArray &data, Access access, QString *error)
{
    QString reason;
    if (TempFolders::holds(path)) {
        if (writeUnsynced(path, data, access, &reason))
            return true;
        if (error)
            *error = QStringLiteral("cannot write \"%1\": %2").arg(path, reason);
        WriteFailureWatch::report(path, reason);
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, as the bytes go straight to the descriptor, past QFile's own buffer.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        reason = file.errorString();
    } else if (access == Access::OwnerOnly && ::fchmod(file.handle(), 0600) != 0) {
        reason = qt_error_string(errno);
    } else if (const int failed = SystemWrite::writeAll(file.handle(), data.constData(), data.size())) {
        reason = qt_error_string(failed);
    } else {
        // Cleared so that an error number left from earlier is not taken for the commit's.
        errno = 0;
        if (file.commit())
            return true;
        // The disk's own reason, where the sync or the rename gave one.
        reason = errno ? qt_error_string(errno) : file.errorString();
    }
    file.cancelWriting();
    if (error)
        *error = QStringLiteral("cannot write \"%1\": %2").arg(path, reason);
    WriteFailureWatch::report(path, reason);
    return false;
}
