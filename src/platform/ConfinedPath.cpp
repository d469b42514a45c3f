#include "platform/ConfinedPath.h"

#include <QDir>
#include <QFileInfo>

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
    return startsInside(realLocation(cleanPath), realLocation(cleanFolder));
}
