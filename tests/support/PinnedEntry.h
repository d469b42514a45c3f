#pragma once

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

// While it lives, this process can neither rename the file or folder at
// `path` nor change what such a folder holds, as when a user made it
// immutable or read-only. The immutable attribute where this process may set
// it (root on a file system that has it); else, for a folder, its write
// permission taken away, which holds an ordinary user but not root. held()
// is false when neither works here.
class PinnedEntry
{
public:
    explicit PinnedEntry(const QString &path)
        : m_path(QFile::encodeName(path))
    {
        if (setImmutable(true))
            m_how = How::Immutable;
        else if (::geteuid() != 0 && QFileInfo(path).isDir() && ::chmod(m_path.constData(), 0555) == 0)
            m_how = How::ReadOnly;
    }
    ~PinnedEntry()
    {
        if (m_how == How::Immutable)
            setImmutable(false);
        else if (m_how == How::ReadOnly)
            ::chmod(m_path.constData(), 0755);
    }
    PinnedEntry(const PinnedEntry &) = delete;
    PinnedEntry &operator=(const PinnedEntry &) = delete;

    bool held() const { return m_how != How::None; }

private:
    enum class How { None, Immutable, ReadOnly };

    bool setImmutable(bool on) const
    {
        const int descriptor = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0)
            return false;
        int flags = 0;
        bool done = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(descriptor);
        return done;
    }

    QByteArray m_path;
    How m_how = How::None;
};
