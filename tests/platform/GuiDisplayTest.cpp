/*
 * Checks from a table of environments whether windows can be shown. A platform that draws without
 * a server needs nothing more, while xcb and wayland need their own display variable; in a list
 * such as wayland;xcb one usable entry is enough.
 */
#include "platform/GuiDisplay.h"

#include <gtest/gtest.h>

TEST(GuiDisplay, WindowsNeedADisplayServerOrAPlatformThatNeedsNone)
{
    const struct
    {
        QStringList variables;
        bool available;
    } cases[] = {
        {{}, false},
        {{"DISPLAY=:0"}, true},
        {{"WAYLAND_DISPLAY=wayland-0"}, true},
        {{"DISPLAY="}, false},
        {{"QT_QPA_PLATFORM=offscreen"}, true},
        {{"QT_QPA_PLATFORM=vnc:size=800x600"}, true},
        {{"QT_QPA_PLATFORM=xcb"}, false},
        {{"QT_QPA_PLATFORM=xcb", "DISPLAY=:1"}, true},
        {{"QT_QPA_PLATFORM=wayland", "DISPLAY=:1"}, false},
        {{"QT_QPA_PLATFORM=wayland-egl", "WAYLAND_DISPLAY=wayland-1"}, true},
        {{"QT_QPA_PLATFORM=wayland;xcb", "DISPLAY=:1"}, true},
        {{"QT_QPA_PLATFORM=wayland;xcb"}, false},
        {{"QT_QPA_PLATFORM= "}, false},
    };
    for (const auto &each : cases) {
        QProcessEnvironment environment;
        // Only the first equals sign separates name and value, so
        // "QT_QPA_PLATFORM=vnc:size=800x600" keeps "vnc:size=800x600" whole.
        for (const QString &variable : each.variables)
            environment.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
        EXPECT_EQ(GuiDisplay::isAvailable(environment), each.available)
            << each.variables.join(QLatin1Char(' ')).toStdString();
    }
}
