#pragma once

#include <QString>

// A widget's working folder: the bundle's settings page and data templates,
// with the user's own files (data file, "settings.dat", pictures) on top.
class PluginWorkspace
{
public:
    // Copies the bundle's settings page ("html"), the pages' toolkit (into
    // "js") and the book viewer's widget player (into "js/viewer", for the
    // preview) over what the folder holds, and every file of the "data"
    // templates that the folder does not hold yet, so a second run keeps
    // what the user changed and brings the current page.
    // False when the bundle has no templates or the folder cannot be made.
    static bool prepare(const QString &bundlePath, const QString &folder);
    // The file the widget plays, relative to its working folder; empty for
    // a widget this program cannot play.
    static QString dataFileName(const QString &identifier);
    // The news tickers keep their title line in a second file; empty for
    // the other widgets.
    static QString secondDataFileName(const QString &identifier);
    // Replaces the widget's data file in `folder` by `xml`, whole and UTF-8;
    // false (file untouched) when the text is no XML document.
    static bool saveDataFile(const QString &folder, const QString &identifier, const QString &xml);
    // The same for the second file; false for a widget without one.
    static bool saveSecondDataFile(const QString &folder, const QString &identifier, const QString &xml);
};
