/*
 * Tells shipped files by their path prefix; the added slash keeps siblings such as "resources2"
 * out.
 */
#include "core/ShippedResource.h"

#include "platform/AppPaths.h"

#include <QDir>

bool ShippedResource::contains(const QString &path)
{
    return !path.isEmpty()
        && QDir::cleanPath(path).startsWith(QDir::cleanPath(AppPaths::resourcesFolder()) + QLatin1Char('/'));
}
