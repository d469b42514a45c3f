#include "platform/ConfinedPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {
bool startsInside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// The real location of the deepest part of `path` that exists, with the rest
// appended: a link anywhere on the way is followed, a missing tail is kept.
QString realLocation(const QString &path)
{
    QString existing = path;
    QString tail;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            return path;
        tail = existing.mid(slash) + tail;
        existing.truncate(slash);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical + tail;
}

// Whether a part of `path` below `folder` (which it starts inside) is a link.
// Without one, the path resolves to the folder's real location with the same
// parts below it, so there is nothing to resolve.
bool hasLinkBelow(const QString &path, const QString &folder)
{
    qsizetype end = folder.size();
    while (end < path.size()) {
        end = path.indexOf(QLatin1Char('/'), end + 1);
        if (end < 0)
            end = path.size();
        struct stat part {};
        if (::lstat(QFile::encodeName(path.left(end)).constData(), &part) != 0)
            return false; // nothing further exists to lead elsewhere
        if (S_ISLNK(part.st_mode))
            return true;
    }
    return false;
}
} // namespace

std::optional<QString> ConfinedPath::join(const QString &base, const QString &address)
{
    if (base.isEmpty() || address.contains(QChar(0)) || address.contains(QLatin1Char('\\')))
        return std::nullopt;
    const QString joined = QDir::cleanPath(base + QLatin1Char('/') + address);
    if (!isInside(joined, base))
        return std::nullopt;
    return joined;
}

bool ConfinedPath::isInside(const QString &path, const QString &folder)
{
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(path);
    if (!startsInside(cleanPath, cleanFolder))
        return false;
    if (!hasLinkBelow(cleanPath, cleanFolder))
        return true;
    return startsInside(realLocation(cleanPath), realLocation(cleanFolder));
}
