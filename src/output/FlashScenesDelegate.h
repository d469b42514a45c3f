#pragma once

#include "output/FlashScenes.h"

#include <QAbstractListModel>
#include <QDomDocument>
#include <QDomElement>

// The book's scene model: the list of scenes the scenes tab shows (entry 0 is
// None), the scene chosen for the book and its prepared XML, which the book
// writer embeds in the configuration. A list model without any view: a
// view shows the title, the preview picture path and the tool tip of each row.
class FlashScenesDelegate : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ShotFilePathRole = Qt::UserRole + 1, ShippedRole };

    explicit FlashScenesDelegate(QObject *parent = nullptr);

    // Replaces the list by the None entry and the entries of the folders; the
    // chosen index and XML stay as they are.
    void loadScenesFromFolders(const QStringList &folders);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A double click: chooses the row (0 cancels the scene) and posts
    // "FlashBackgroundApplayNotification" with this model as object.
    void itemDoubleClicked(int row);
    // A selection change: posts "FlashBackgroundDidSelectNotification" with the
    // number of selected removable (not shipped) scenes under "selectCount".
    void selectionDidChange(const QList<int> &selectedRows);

    // A document whose root is the "Scenes" element of a scene description,
    // every URL pointing into the book's "files/scenes/"; a null document when
    // the file is missing, unreadable, malformed or has no "Scenes" element.
    static QDomDocument prepareSceneXML(const QString &metaXmlPath);
    // Prefixes the text of every "URL" element (any case) below `element` with
    // "./files/scenes/"; elements inside a URL element are not visited.
    static void modifyMutaXML(const QDomElement &element);

    const QList<FlashScenes> &flashScenesList() const { return m_flashScenesList; }
    int selectedItemIndex() const { return m_selectedItemIndex; }
    void setSelectedItemIndex(int index);
    // True when the chosen index names an entry of the list.
    bool hasChosenScene() const;
    // The chosen scene's prepared XML; null when none.
    QDomElement sceneXML() const { return m_sceneXML.documentElement(); }
    void setSceneXML(const QDomDocument &prepared) { m_sceneXML = prepared; }

private:
    QString tipForRow(int row) const;

    QList<FlashScenes> m_flashScenesList;
    int m_selectedItemIndex = 0;
    QDomDocument m_sceneXML;
};
