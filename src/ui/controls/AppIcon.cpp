#include "ui/controls/AppIcon.h"

#include "platform/AppPaths.h"

#include <QFileInfo>

QString AppIcon::filePath(const QString &name)
{
    // Names are ours, but keep any slash or dot from reaching outside the set.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.startsWith(QLatin1Char('.')))
        return {};
    const QString path = AppPaths::resourcePath(QStringLiteral("icons/%1.svg").arg(name));
    return QFileInfo(path).isFile() ? path : QString();
}

QIcon AppIcon::named(const QString &name)
{
    const QString path = filePath(name);
    if (!path.isEmpty())
        return QIcon(path);
    return QIcon::fromTheme(name);
}
