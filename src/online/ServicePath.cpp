/*
 * Checks a relative path by its text alone, then hands it to ConfinedPath to be joined onto the
 * folder.
 */
#include "online/ServicePath.h"

#include "platform/ConfinedPath.h"

#include <QStringList>

bool ServicePath::isPlainRelative(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QLatin1Char('\\')))
        return false;
    for (const QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    // Empty components are kept by the split, so "a//b" and "a/" are refused as well as "a/../b".
    const QStringList components = path.split(QLatin1Char('/'));
    for (const QString &component : components) {
        if (component.isEmpty() || component == QLatin1String(".") || component == QLatin1String(".."))
            return false;
    }
    return true;
}

std::optional<QString> ServicePath::confined(const QString &folder, const QString &path)
{
    if (!isPlainRelative(path))
        return std::nullopt;
    return ConfinedPath::join(folder, path);
}
