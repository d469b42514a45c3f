/*
 * Serves the scene catalogue to views as a flat list model, keeps the chosen row and posts
 * notifications about double clicks and selection changes. Separately, prepareSceneXML reads a
 * scene description and redirects its URLs into the book's folder; the caller hands the result
 * back through setSceneXML, since choosing a row does not load it.
 */
#include "output/FlashScenesDelegate.h"

#include "core/AppStrings.h"
#include "core/ThumbnailStateTips.h"
#include "platform/NotificationCenter.h"
#include "platform/XmlReader.h"

#include <QFileInfo>
#include <QImage>

namespace {
QString sceneText(const char *english)
{
    // The English text serves both as the end of the key, as in "FlashScenesD-None", and as the
    // second argument.
    const QString text = QString::fromLatin1(english);
    return AppStrings::shared().loadAppString(QStringLiteral("FlashScenesD-") + text, text);
}
} // namespace

FlashScenesDelegate::FlashScenesDelegate(QObject *parent)
    : QAbstractListModel(parent)
{
}

void FlashScenesDelegate::loadScenesFromFolders(const QStringList &folders)
{
    // The list is swapped between these two calls so that views drop the indexes they hold into
    // the old one.
    beginResetModel();
    m_flashScenesList = FlashScenes::loadScenesFromFolders(folders);
    endResetModel();
}

int FlashScenesDelegate::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so a valid parent has no rows.
    return parent.isValid() ? 0 : int(m_flashScenesList.size());
}

QVariant FlashScenesDelegate::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_flashScenesList.size())
        return {};
    const FlashScenes &scene = m_flashScenesList.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        // An entry without a description file is None and gets a translated title; other titles
        // come from the folder name, not from the stored scene name.
        return scene.xmlFilePath().isEmpty() ? sceneText("None")
                                             : QFileInfo(scene.sceneFilePath()).fileName();
    case Qt::DecorationRole:
        // The picture is read from disk on each request, and a missing one gives a null image.
        return QImage(scene.shotFilePath());
    case Qt::ToolTipRole:
        return tipForRow(index.row());
    case ShotFilePathRole:
        return scene.shotFilePath();
    case ShippedRole:
        return scene.isShipped();
    default:
        return {};
    }
}

QString FlashScenesDelegate::tipForRow(int row) const
{
    return ThumbnailStateTips(QStringLiteral("FlashScenesD-"), sceneText("scene")).tipFor(row, m_selectedItemIndex, true);
}

void FlashScenesDelegate::setSelectedItemIndex(int index)
{
    if (index == m_selectedItemIndex)
        return;
    m_selectedItemIndex = index;
    // The tips of every row depend on the chosen one.
    if (!m_flashScenesList.isEmpty())
        emit dataChanged(this->index(0), this->index(int(m_flashScenesList.size()) - 1), {Qt::ToolTipRole});
}

bool FlashScenesDelegate::hasChosenScene() const
{
    return m_selectedItemIndex < m_flashScenesList.size();
}

void FlashScenesDelegate::itemDoubleClicked(int row)
{
    // The row is chosen before the post, so a receiver that asks this model already sees the new
    // index.
    setSelectedItemIndex(row);
    NotificationCenter::defaultCenter().post(QStringLiteral("FlashBackgroundApplayNotification"), this);
}

void FlashScenesDelegate::selectionDidChange(const QList<int> &selectedRows)
{
    // Shipped scenes and rows outside the list are left out: with rows 3 and 5 selected and 3
    // shipped, the count is 1.
    int removable = 0;
    for (int row : selectedRows) {
        if (row >= 0 && row < m_flashScenesList.size() && !m_flashScenesList.at(row).isShipped())
            ++removable;
    }
    NotificationCenter::defaultCenter().post(QStringLiteral("FlashBackgroundDidSelectNotification"), this,
                                             {{QStringLiteral("selectCount"), removable}});
}

QDomDocument FlashScenesDelegate::prepareSceneXML(const QString &metaXmlPath)
{
    const XmlReader::Result xml = XmlReader::fromFile(metaXmlPath, XmlReader::Repair::Never);
    if (!xml.ok())
        return {};
    QDomElement root = xml.document.documentElement();
    // The "Scenes" element may be the root itself or a direct child of the root; one deeper down
    // is not found.
    QDomElement scenes = root.tagName() == QLatin1String("Scenes") ? root
                                                                   : root.firstChildElement(QStringLiteral("Scenes"));
    if (scenes.isNull())
        return {};
    // The URLs change in the parsed document in memory, not in the file. The element is then
    // copied with its children into a new document, which leaves out whatever surrounded it.
    modifyMutaXML(scenes);
    QDomDocument prepared;
    prepared.appendChild(prepared.importNode(scenes, true));
    return prepared;
}

void FlashScenesDelegate::modifyMutaXML(const QDomElement &element)
{
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName().toUpper() != QLatin1String("URL")) {
            modifyMutaXML(child);
            continue;
        }
        // Only the first child is changed, so "sea.swf" becomes "./files/scenes/sea.swf" and an
        // empty URL stays empty. Nothing checks for an existing prefix, so a second pass over the
        // same element would add it again.
        QDomNode text = child.firstChild();
        if (text.isCharacterData())
            text.setNodeValue(QStringLiteral("./files/scenes/") + text.nodeValue());
    }
}
