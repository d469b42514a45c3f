#include "server/DocumentRoot.h"

#include "server/ServedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// Never the controlling terminal, and never waiting: opening a FIFO for
// reading would wait for a writer.
constexpr int kServedFileFlags = O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
// Goes false for good once the kernel answers that it has no openat2().
std::atomic<bool> gKernelHasOpenat2{true};

// openat2() below `folder`; -1 with errno set when it fails.
int openBeneath(int folder, const QByteArray &path, quint64 resolve)
{
    open_how how{};
    how.flags = kServedFileFlags;
    how.resolve = resolve;
    for (int attempt = 0;; ++attempt) {
        const long descriptor = ::syscall(SYS_openat2, folder, path.constData(), &how, sizeof how);
        // A rename during a ".." step makes the kernel ask for another go.
        if (descriptor >= 0 || errno != EAGAIN || attempt == 3)
            return int(descriptor);
    }
}

// The folder itself is "." to the *at() calls.
QByteArray walkable(const QByteArray &relative)
{
    return relative.isEmpty() ? QByteArray(".") : relative;
}

// `path` less `folder` and the slash after it; nothing when `path` lies elsewhere.
std::optional<QByteArray> pathBelow(const QByteArray &path, const QByteArray &folder)
{
    if (folder.isEmpty())
        return std::nullopt;
    if (path == folder)
        return QByteArray();
    const qsizetype cut = folder.endsWith('/') ? folder.size() : folder.size() + 1;
    if (path.size() < cut || !path.startsWith(folder) || path[cut - 1] != '/')
        return std::nullopt;
    return path.mid(cut);
}

QByteArray withoutLeadingSlashes(const QByteArray &path)
{
    qsizetype first = 0;
    while (first < path.size() && path[first] == '/')
        ++first;
    return path.mid(first);
}
} // namespace

DocumentRoot::DocumentRoot(const QString &folder, Walk walk)
    : m_walk(walk)
{
    m_givenPath = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    char canonical[PATH_MAX];
    if (!::realpath(m_givenPath.constData(), canonical))
        return;
    m_canonicalPath = canonical;
    FileDescriptor opened(::open(canonical, O_PATH | O_DIRECTORY | O_CLOEXEC));
    struct stat status{};
    if (!opened.isValid() || ::fstat(opened.get(), &status) != 0)
        return;
    m_folder = std::move(opened);
    m_device = quint64(status.st_dev);
    m_inode = quint64(status.st_ino);
}

bool DocumentRoot::isOpen() const
{
    return m_folder.isValid();
}

QString DocumentRoot::folder() const
{
    return QFile::decodeName(m_givenPath);
}

bool DocumentRoot::isStillInPlace() const
{
    struct stat status{};
    return ::stat(m_canonicalPath.constData(), &status) == 0 && quint64(status.st_dev) == m_device &&
           quint64(status.st_ino) == m_inode;
}

std::optional<ServedFile> DocumentRoot::open(QByteArrayView target, bool loopbackPeer) const
{
    if (!isOpen())
        return std::nullopt;
    const auto decoded = ServedPath::decode(target);
    if (!decoded)
        return std::nullopt;
    if (loopbackPeer) {
        if (const auto below = spelledBelow(*decoded))
            return openBelow(*below, true);
    }
    if (auto file = openBelow(withoutLeadingSlashes(*decoded), true))
        return file;
    // An absolute path that reaches the folder through a link of its own.
    if (loopbackPeer) {
        if (const auto below = canonicalBelow(*decoded))
            return openBelow(*below, true);
    }
    return std::nullopt;
}

std::optional<ServedFile> DocumentRoot::openBelow(const QByteArray &relative, bool folderGivesIndex) const
{
    FileDescriptor file(openPath(relative));
    struct stat status{};
    if (!file.isValid() || ::fstat(file.get(), &status) != 0)
        return std::nullopt;
    if (S_ISDIR(status.st_mode) && folderGivesIndex)
        return openBelow(relative.isEmpty() || relative.endsWith('/') ? relative + "index.html"
                                                                      : relative + "/index.html",
                         false);
    if (!S_ISREG(status.st_mode))
        return std::nullopt;
    return ServedFile{std::move(file), FileVersion::of(status), QFile::decodeName(relative)};
}

int DocumentRoot::openPath(const QByteArray &relative) const
{
    if (m_walk == Walk::Kernel && gKernelHasOpenat2.load(std::memory_order_relaxed)) {
        const int descriptor =
            openBeneath(m_folder.get(), walkable(relative), RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
        if (descriptor >= 0)
            return descriptor;
        // A link that leads out of the folder, or an absolute one, which may well lead back in.
        if (errno == EXDEV)
            return openCanonical(m_canonicalPath + '/' + relative, true);
        // An opening for reading is never forbidden as such: EPERM is a system
        // call filter that does not know openat2() yet.
        if (errno != ENOSYS && errno != EPERM)
            return -1;
        gKernelHasOpenat2.store(false, std::memory_order_relaxed);
    }
    return openCanonical(m_canonicalPath + '/' + relative, false);
}

int DocumentRoot::openCanonical(const QByteArray &absolute, bool kernelWalk) const
{
    const auto below = canonicalBelow(absolute);
    if (!below)
        return -1;
    // A canonical path holds no link: one found on the way now was put there since.
    if (kernelWalk)
        return openBeneath(m_folder.get(), walkable(*below), RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
    return ::openat(m_folder.get(), walkable(*below).constData(), kServedFileFlags | O_NOFOLLOW);
}

std::optional<QByteArray> DocumentRoot::spelledBelow(const QByteArray &absolute) const
{
    if (auto below = pathBelow(absolute, m_canonicalPath))
        return below;
    return pathBelow(absolute, m_givenPath);
}

std::optional<QByteArray> DocumentRoot::canonicalBelow(const QByteArray &absolute) const
{
    char canonical[PATH_MAX];
    if (!::realpath(absolute.constData(), canonical))
        return std::nullopt;
    return pathBelow(QByteArray(canonical), m_canonicalPath);
}
