/*
 * Reduces a request target to its path, decodes it and only then checks it, so that escaped
 * spellings meet the same tests as plain ones.
 */
#include "server/ServedPath.h"

std::optional<QByteArray> ServedPath::decode(QByteArrayView target)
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
    // "%2e%2e" becomes ".." and is refused below; "%252e" becomes the literal text "%2e".
    const QByteArray decoded = QByteArray::fromPercentEncoding(path);
    if (decoded.contains('\0') || decoded.contains('\\'))
        return std::nullopt;
    for (const QByteArray &segment : decoded.split('/')) {
        if (segment == "..")
            return std::nullopt;
    }
    return decoded;
}
