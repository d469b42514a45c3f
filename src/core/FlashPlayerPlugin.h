#pragma once

#include <QString>

// What the program asks about the browser's Flash Player plug-in and the
// libraries the SWF page engine once needed. There is no Flash Player on
// Linux: nothing is provisioned, the plug-in always counts as missing (books
// open in the HTML5 viewer, and there is no Flash version check), and the page
// engine needs no X11, so callers that ask before converting go on.
class FlashPlayerPlugin
{
public:
    // Always false here.
    static bool isFlashPlayerPluginInstalled();
    // The installed plug-in's version text; always empty here.
    static QString flashPlayerMajorVersion();
    // Whether the libraries the SWF page engine needs are present; always true
    // here, since our engine has no such dependency.
    static bool isX11Installed();
    // The text with everything but the ASCII digits and "." removed
    // ("Version 11.2.202" gives "11.2.202").
    static QString getFlashPlayerVersionFromStr(const QString &text);
};
