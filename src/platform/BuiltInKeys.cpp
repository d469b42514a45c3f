/*
 * Looks a key up in the user's settings, with the shipped file's value as the default; that file's
 * settings object is built anew on each call.
 */
#include "BuiltInKeys.h"

#include "AppPaths.h"
#include "UserDefaults.h"

#include <QSettings>

QString BuiltInKeys::value(const QString &name)
{
    const QSettings shipped(AppPaths::resourcePath(QStringLiteral("dataFiles/keys.ini")), QSettings::IniFormat);
    const QString key = QStringLiteral("keys/") + name;
    return UserDefaults::standard().value(key, shipped.value(key)).toString();
}

QString BuiltInKeys::productOwer()
{
    return value(QStringLiteral("productOwer"));
}
