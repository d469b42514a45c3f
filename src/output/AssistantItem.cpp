/*
 * Builds the list of selectable characters by scanning folders, and finds entries in it by name.
 * assistantList() runs appendCharacters() over up to three parent folders, and each subfolder that
 * passes isCharacterFolder() becomes one item. An item takes its name from its folder, and the
 * lookups compare that name.
 */
#include "output/AssistantItem.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
bool has(const QString &folder, const char *name)
{
    return QFileInfo(QDir(folder).filePath(QLatin1String(name))).isFile();
}

// The JPEG wins over the PNG. With neither there, the JPEG path is returned all the same, so a
// result does not prove that the file exists.
QString shotOf(const QString &folder)
{
    for (const char *name : {"shot.jpg", "shot.png"})
        if (has(folder, name))
            return QDir(folder).filePath(QLatin1String(name));
    return QDir(folder).filePath(QStringLiteral("shot.jpg"));
}

void appendCharacters(QList<AssistantItem> &list, const QString &folder)
{
    QStringList folders = AppUtility::subFolderOfFolder(folder);
    // Sorts within one parent folder only; the parents keep the order in which they are scanned.
    folders.sort();
    for (const QString &candidate : folders) {
        if (!AssistantItem::isCharacterFolder(candidate))
            continue;
        AssistantItem item;
        item.loadFromFolder(candidate);
        list.append(item);
    }
}
} // namespace

bool AssistantItem::isCharacterFolder(const QString &folder)
{
    return has(folder, "Meta.xml")
        && ((has(folder, "assistant.swf") && has(folder, "role.swf")) || has(folder, "character.svg"));
}

QList<AssistantItem> AssistantItem::assistantList(const QString &extraFolder)
{
    QList<AssistantItem> list;
    appendCharacters(list, AppPaths::resourcePath(QStringLiteral("dataFiles/Assistant")));
    appendCharacters(list, AppUtility::userAppResourcePath(QStringLiteral("Assistant")));
    if (!extraFolder.isEmpty() && QFileInfo(extraFolder).isDir())
        appendCharacters(list, extraFolder);
    AssistantItem none;
    none.setAsNoneItem();
    // Put in front after the scan, so index 0 is "none" even when no character was found.
    list.prepend(none);
    return list;
}

int AssistantItem::getAssistantIndex(const QList<AssistantItem> &list, const QString &name)
{
    // The first match wins, so a shipped character hides a user's own one of the same name.
    for (int i = 0; i < list.size(); ++i)
        if (list.at(i).bgName() == name)
            return i;
    return -1;
}

QString AssistantItem::getAssistantPath(const QList<AssistantItem> &list, const QString &name)
{
    const int index = getAssistantIndex(list, name);
    return index < 0 ? QString() : list.at(index).bgPath();
}

void AssistantItem::setAsNoneItem()
{
    const QString folder = AppPaths::resourcePath(QStringLiteral("dataFiles/Assistant/"));
    setBgName(QStringLiteral("none"));
    setBgPath(folder);
    setShotFilePath(QDir(folder).filePath(QStringLiteral("none.png")));
    setSwfFilePath(QString());
    setXmlFilePath(QString());
    m_rolePath.clear();
    m_pictureFilePath.clear();
}

void AssistantItem::loadFromFolder(const QString &folder)
{
    const QDir dir(folder);
    // Cleaned first, because a path ending in a slash has an empty fileName().
    setBgName(QFileInfo(QDir::cleanPath(folder)).fileName());
    setBgPath(folder);
    setSwfFilePath(dir.filePath(QStringLiteral("assistant.swf")));
    setXmlFilePath(dir.filePath(QStringLiteral("Meta.xml")));
    setShotFilePath(shotOf(folder));
    m_rolePath = dir.filePath(QStringLiteral("role.swf"));
    // Empty without the file, unlike the Flash paths above, which are set unchecked.
    m_pictureFilePath = has(folder, "character.svg") ? dir.filePath(QStringLiteral("character.svg")) : QString();
}
