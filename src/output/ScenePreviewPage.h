#pragma once

#include "output/SceneObject.h"

#include <QImage>
#include <QList>
#include <QString>

// The scene maker's preview: its page template filled with the items (a
// slot per place and layer; a later item of the same slot wins, empty slots
// hidden), and the scene's picture "shot.jpg".
class ScenePreviewPage
{
public:
    // The shipped page template; empty when it cannot be read.
    static QString templateForHtml();
    // The template filled for `objects`; every source is a file address.
    static QString html(const QString &pageTemplate, const QList<SceneObject> &objects);
    // The placeholder prefix of a slot: the place key and the layer letter,
    // such as "topLeftB".
    static QString slotKey(const SceneObject &object);

    // The largest side of a scene's picture.
    static constexpr int kShotSide = 180;
    // Writes `picture` with its longer side scaled to kShotSide (proportions kept) as the
    // package's "shot.jpg" in `folder`.
    static bool writeShot(const QImage &picture, const QString &folder);
};
