#include "WorkFile.h"

#include "SystemWrite.h"
#include "WriteFailureWatch.h"

#include <QCoreApplication>
#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

bool WorkFile::write(const QString &path, const QByteArray &data, Writeback writeback)
{
    // Named after this process, so tools writing side by side never share it;
    // made with the usual permissions, as the book writer copies work files on.
    const QByteArray partial = QFile::encodeName(path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid()));
    const int descriptor = ::open(partial.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        WriteFailureWatch::reportError(path, errno);
        return false;
    }
    int error = SystemWrite::writeAll(descriptor, data.constData(), data.size());
    // Only starts the writing: it does not wait for the disk.
    if (error == 0 && writeback == Writeback::StartNow)
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(descriptor) != 0 && error == 0)
        error = errno;
    // POSIX rename replaces an existing target in one step; QFile::rename would refuse it.
    if (error == 0 && std::rename(partial.constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    if (error == 0)
        error = errno;
    ::unlink(partial.constData());
    WriteFailureWatch::reportError(path, error);
    return false;
}
