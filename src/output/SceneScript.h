#pragma once

#include <QString>

// The line of the HTML5 viewer's configuration that shows a book's scene:
// its items on the background and foreground layers, each with its place
// and its file in the book. Items only a Flash player could play stay in the
// scene's package and in the book's configuration but are left out here,
// with one log line.
class SceneScript
{
public:
    // "bookConfig.scene={...};\n" for the scene in `sceneFolder`, its files
    // under `filesPath` ("<files>/scenes/"); empty when the scene has no item
    // the viewer can show.
    static QString configLine(const QString &sceneFolder, const QString &filesPath);
};
