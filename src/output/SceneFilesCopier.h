#pragma once

#include <QString>

class StopFlag;

// The chosen scene's pictures and movies: everything in the scene's
// "Resources" folder, by relative path, in the book's "files/scenes/".
class SceneFilesCopier
{
public:
    // `sceneFolder` is the chosen scene's folder, empty for none; without a
    // scene a preview book's scene folder is removed. False when the stop flag
    // ended the copy.
    static bool copySceneFiles(const QString &sceneFolder, const QString &scenesTarget, const StopFlag *stop);
};
