/*
 * Judges from environment variables alone, without connecting to a display, whether a window
 * platform could start.
 */
#include "GuiDisplay.h"

#include <QStringList>

namespace {
bool has(const QProcessEnvironment &environment, const char *name)
{
    // A variable set to an empty text counts as not set.
    return !environment.value(QLatin1String(name)).isEmpty();
}

bool canStart(const QString &platform, const QProcessEnvironment &environment)
{
    // "xcb:option=value" names the platform before the colon.
    const QString name = platform.section(QLatin1Char(':'), 0, 0).trimmed();
    if (name.isEmpty())
        return false;
    if (name == QLatin1String("xcb"))
        return has(environment, "DISPLAY");
    // The prefix also covers variants such as "wayland-egl".
    if (name.startsWith(QLatin1String("wayland")))
        return has(environment, "WAYLAND_DISPLAY");
    return true;
}
} // namespace

bool GuiDisplay::isAvailable(const QProcessEnvironment &environment)
{
    const QString platforms = environment.value(QStringLiteral("QT_QPA_PLATFORM")).trimmed();
    if (platforms.isEmpty())
        return has(environment, "DISPLAY") || has(environment, "WAYLAND_DISPLAY");
    const QStringList choices = platforms.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // With "wayland;xcb" and only DISPLAY set, the first choice fails and the second gives true. A
    // value of only semicolons leaves no choices and gives false.
    for (const QString &platform : choices) {
        if (canStart(platform, environment))
            return true;
    }
    return false;
}
