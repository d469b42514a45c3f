#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One entry of the scene catalogue. A scene is a folder holding "Meta.xml"
// and a "Resources/" folder (and optionally its preview "shot.jpg"); the
// folder's name is the scene's name. Entry 0 of every list is "None".
class FlashScenes
{
public:
    FlashScenes() = default;

    // Scene folders below the shipped "scenes" folder, the user's "scenes"
    // folder and, when not empty, `extraFolder`, at any depth, in that order
    // (by path within each).
    static QStringList sceneFoldersWithExtraFolder(const QString &extraFolder);
    // One entry per folder in the given order, the None entry first.
    static QList<FlashScenes> loadScenesFromFolders(const QStringList &folders);
    // The first entry whose name equals `name` exactly, or -1.
    static int indexInScenes(const QList<FlashScenes> &scenes, const QString &name);
    // The entry of a scene folder.
    static FlashScenes sceneOfFolder(const QString &folder);
    static FlashScenes noneItem();
    // The shipped scenes folder.
    static QString shippedScenesFolder();

    // The None entry, named "none".
    void setAsNoneItem();
    // Shipped scenes live in the program's resources and are never removable.
    bool isShipped() const;

    QString sceneName() const { return m_sceneName; }
    void setSceneName(const QString &value) { m_sceneName = value; }
    QString sceneFilePath() const { return m_sceneFilePath; }
    void setSceneFilePath(const QString &value) { m_sceneFilePath = value; }
    // The "Resources" folder when it holds a movie (".swf") at any depth, else empty.
    QString swfFilePath() const { return m_swfFilePath; }
    void setSwfFilePath(const QString &value) { m_swfFilePath = value; }
    QString xmlFilePath() const { return m_xmlFilePath; }
    void setXmlFilePath(const QString &value) { m_xmlFilePath = value; }
    QString shotFilePath() const { return m_shotFilePath; }
    void setShotFilePath(const QString &value) { m_shotFilePath = value; }

private:
    QString m_sceneName;
    QString m_sceneFilePath;
    QString m_swfFilePath;
    QString m_xmlFilePath;
    QString m_shotFilePath;
};
