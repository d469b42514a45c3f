#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

// Maps a request target to a file inside the served folder. The path is
// percent-decoded once and resolved, links included, to a canonical path that
// must lie inside the folder; a folder stands for its "index.html". Anything
// else (".." segments in any spelling, NUL, backslashes, links leading out,
// missing files) has no file.
class ServedPath
{
public:
    // `canonicalRoot` is the served folder's canonical path. A loopback peer may
    // name a file by its absolute path, as long as that lies inside the folder.
    static std::optional<QString> resolve(const QString &canonicalRoot, QByteArrayView target, bool loopbackPeer);
};
