#pragma once

#include "server/FileDescriptor.h"
#include "server/ServedFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The served folder, held open. A request's path is looked up below this
// very folder in one walk that cannot leave it: ".." segments are refused,
// and a link that leads out of the folder, or into /proc's magic links,
// ends the walk. Links that stay inside are followed; a folder stands for
// its "index.html". What the walk finds is opened at once and described by
// one fstat() of the open file, so a file replaced meanwhile is never mixed
// up with its successor. Immutable once made; open() runs on several
// threads at once.
class DocumentRoot
{
public:
    // How a path is walked. Kernel: by openat2() below the folder's
    // descriptor (Linux 5.6 and later; older kernels make it fall back to
    // CanonicalPath by themselves). CanonicalPath: by the canonical path,
    // which must lie inside the folder's, and an open that follows no link.
    enum class Walk { Kernel, CanonicalPath };

    // Opens `folder`; isOpen() tells whether it is a folder that could be.
    explicit DocumentRoot(const QString &folder, Walk walk = Walk::Kernel);

    bool isOpen() const;
    // The folder as it was given.
    QString folder() const;
    // False once another folder, or nothing, stands at the held folder's
    // canonical path: it was removed or renamed, and perhaps made anew.
    bool isStillInPlace() const;

    // The file a request target names. A loopback peer may name a file by
    // its absolute path, as long as that lies inside the folder; otherwise,
    // and for other peers, the path is taken below the folder.
    std::optional<ServedFile> open(QByteArrayView target, bool loopbackPeer) const;

private:
    // The regular file at `relative` below the folder; for a folder there,
    // its index page when `folderGivesIndex`.
    std::optional<ServedFile> openBelow(const QByteArray &relative, bool folderGivesIndex) const;
    // A descriptor open on whatever is at `relative` below the folder; -1 when nothing is.
    int openPath(const QByteArray &relative) const;
    // The same by the canonical path of `absolute`, which must lie inside the
    // folder, and an open that follows no link; `kernelWalk` for openat2().
    int openCanonical(const QByteArray &absolute, bool kernelWalk) const;
    // `absolute` as a path below the folder, when it starts with the folder's
    // path as given or in its canonical form.
    std::optional<QByteArray> spelledBelow(const QByteArray &absolute) const;
    // The canonical path of `absolute` below the folder, when it lies inside.
    std::optional<QByteArray> canonicalBelow(const QByteArray &absolute) const;

    FileDescriptor m_folder;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QByteArray m_givenPath;
    QByteArray m_canonicalPath;
    Walk m_walk;
};
