#pragma once

#include <QProcessEnvironment>

// Whether the program can open windows in an environment: a display server
// to talk to, or a window platform chosen by name that needs none.
class GuiDisplay
{
public:
    // True when QT_QPA_PLATFORM names a platform that can start (xcb needs
    // DISPLAY, wayland needs WAYLAND_DISPLAY, any other is taken as it is
    // asked for; in a list of fallbacks one that can is enough), or, without
    // it, when DISPLAY or WAYLAND_DISPLAY is set.
    static bool isAvailable(const QProcessEnvironment &environment);
};
