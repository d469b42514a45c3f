#pragma once

#include <QDomElement>
#include <QList>
#include <QString>

#include <optional>

class QDomDocument;

// One item of a scene (a picture or a movie shown behind or in front of the
// book) and the reading and writing of a scene package folder: "Meta.xml",
// the item files side by side in "Resources/" and the picture "shot.jpg".
class SceneObject
{
public:
    enum Layer { Background = 0, Foreground = 1 };
    enum Layout { TopLeft = 0, TopRight, BottomLeft, BottomRight, ScaleToFit };

    QString file() const { return m_file; }
    void setFile(const QString &value) { m_file = value; }
    // 0 background; any other value is the foreground.
    int layerIndex() const { return m_layerIndex; }
    void setLayerIndex(int value) { m_layerIndex = value; }
    // 0-4 by the position texts; any other value is written as "Scale to Fit".
    int layoutIndex() const { return m_layoutIndex; }
    void setLayoutIndex(int value) { m_layoutIndex = value; }
    // An item only a Flash player could play (a ".swf" movie).
    bool isFlashOnly() const;

    bool operator==(const SceneObject &other) const = default;

    // The "position" text of a layout index; "Scale to Fit" outside 0-4.
    static QString layoutText(int layoutIndex);
    // The index of a position text (exact case); 4 for any other text.
    static int indexOfLayoutName(const QString &text);

    // The "Meta" element of the package description, in `document`.
    static QDomElement xmlForSceneObjs(QDomDocument &document, const QList<SceneObject> &objects,
                                       const QString &title, const QString &desc);
    // Writes "Meta.xml" and "Resources/" of a package into `folder` (not
    // "shot.jpg"): every item's file is copied to the top of "Resources",
    // entries no item refers to are deleted. Failures leave the package as
    // far as it got.
    static void saveSceneObjs(const QList<SceneObject> &objects, const QString &title, const QString &desc,
                              const QString &folder);
    // The items of the package in `folder`, background ones first; nothing
    // when there is no "Meta.xml", an empty list when it does not parse.
    // Items whose file name is not one plain name are left out.
    static std::optional<QList<SceneObject>> loadSceneObjsFromPath(const QString &folder);
    // "Meta/Info/Title", else the folder's name.
    static QString sceneTitleFromPath(const QString &folder);
    // "Meta/Info/Desc", else empty.
    static QString sceneDescFromPath(const QString &folder);

private:
    QString m_file;
    int m_layerIndex = 0;
    int m_layoutIndex = 0;
};
