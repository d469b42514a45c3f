#include "server/ServedPath.h"

#include <QByteArray>
#include <QFileInfo>

namespace {
bool isInside(const QString &canonicalPath, const QString &canonicalRoot)
{
    const QString prefix = canonicalRoot.endsWith(QLatin1Char('/')) ? canonicalRoot : canonicalRoot + QLatin1Char('/');
    return !canonicalPath.isEmpty() && (canonicalPath == canonicalRoot || canonicalPath.startsWith(prefix));
}

// The decoded path of an origin-form ("/a/b?q") or absolute-form
// ("http://host/a/b") target; nothing for a target without a path or with
// bytes that must never reach the file system.
std::optional<QByteArray> decodedPath(QByteArrayView target)
{
    QByteArray path = target.toByteArray();
    for (const char *scheme : {"http://", "https://"}) {
        if (path.startsWith(scheme)) {
            const qsizetype slash = path.indexOf('/', qsizetype(qstrlen(scheme)));
            path = slash < 0 ? QByteArray("/") : path.mid(slash);
        }
    }
    const qsizetype cut = path.indexOf('?') >= 0 ? path.indexOf('?') : path.indexOf('#');
    if (cut >= 0)
        path.truncate(cut);
    if (!path.startsWith('/'))
        return std::nullopt;
    const QByteArray decoded = QByteArray::fromPercentEncoding(path);
    if (decoded.contains('\0') || decoded.contains('\\'))
        return std::nullopt;
    for (const QByteArray &segment : decoded.split('/')) {
        if (segment == "..")
            return std::nullopt;
    }
    return decoded;
}

// The canonical file for a canonical path inside the root: the path itself
// when it is a file, its "index.html" when it is a folder.
std::optional<QString> servedFile(const QString &canonicalPath, const QString &canonicalRoot)
{
    if (!isInside(canonicalPath, canonicalRoot))
        return std::nullopt;
    const QFileInfo info(canonicalPath);
    if (info.isFile())
        return canonicalPath;
    if (!info.isDir())
        return std::nullopt;
    const QString index = QFileInfo(canonicalPath + QStringLiteral("/index.html")).canonicalFilePath();
    if (!isInside(index, canonicalRoot) || !QFileInfo(index).isFile())
        return std::nullopt;
    return index;
}
} // namespace

std::optional<QString> ServedPath::resolve(const QString &canonicalRoot, QByteArrayView target, bool loopbackPeer)
{
    if (canonicalRoot.isEmpty())
        return std::nullopt;
    const auto decoded = decodedPath(target);
    if (!decoded)
        return std::nullopt;
    const QString path = QString::fromUtf8(*decoded);
    if (loopbackPeer) {
        const QString absolute = QFileInfo(path).canonicalFilePath();
        if (isInside(absolute, canonicalRoot))
            return servedFile(absolute, canonicalRoot);
    }
    return servedFile(QFileInfo(canonicalRoot + path).canonicalFilePath(), canonicalRoot);
}
