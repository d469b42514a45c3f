#include "FileCopy.h"

#include "SystemWrite.h"
#include "WriteFailureWatch.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }
    // Closes now: a delayed write error of the file system shows here.
    int close()
    {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result;
    }

private:
    int m_fd;
};

// The kernel copies within the file system where it can; plain reads and
// writes elsewhere. 0 when every byte went, else the error number.
int copyBytes(int in, int out, off_t size)
{
    bool kernelCopy = true;
    off_t done = 0;
    char buffer[65536];
    while (done < size) {
        if (kernelCopy) {
            const ssize_t copied = ::copy_file_range(in, nullptr, out, nullptr, size_t(size - done), 0);
            if (copied > 0) {
                done += copied;
                continue;
            }
            if (copied == 0)
                break; // the source became shorter
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EBADF)
                return errno;
            kernelCopy = false;
        }
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : 0;
        if (const int error = SystemWrite::writeAll(out, buffer, got))
            return error;
        done += got;
    }
    return 0;
}
} // namespace

bool FileCopy::copy(const QString &source, const QString &target, QString *reason)
{
    const QByteArray from = QFile::encodeName(source);
    const QByteArray to = QFile::encodeName(target);
    Descriptor in(::open(from.constData(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (in.get() < 0 || ::fstat(in.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        if (reason)
            *reason = QStringLiteral("cannot read \"%1\": %2").arg(source, qt_error_string(in.get() < 0 ? errno : EINVAL));
        return false;
    }
    Descriptor out(::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777));
    int error = out.get() < 0 ? errno : copyBytes(in.get(), out.get(), info.st_size);
    if (out.get() >= 0 && out.close() != 0 && error == 0)
        error = errno;
    if (error == 0)
        return true;
    if (reason)
        *reason = QStringLiteral("cannot write \"%1\": %2").arg(target, qt_error_string(error));
    // A target that was there before is not ours to remove, and no failure
    // of the disk: callers that keep what is there rely on that.
    if (error == EEXIST)
        return false;
    ::unlink(to.constData());
    WriteFailureWatch::reportError(target, error);
    return false;
}
