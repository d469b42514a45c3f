#pragma once

#include <QString>

// Finds the layout file (Qt Designer ".ui") a window loads, in the process's
// interface language: "<resources>/<code>.lproj/<name>.ui", then
// "<resources>/en.lproj/<name>.ui", then "<resources>/<name>.ui".
class WindowLayout
{
public:
    // The first of those that exists; empty when none does (the window then
    // builds its layout itself).
    static QString layoutPath(const QString &layoutName);
};
