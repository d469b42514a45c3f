/*
 * Builds gallery lists by walking folders of pictures, template styles and mobile styles, and
 * looks entries up by name. An entry made from a picture serves as its own preview, while a theme
 * entry points at a "shot.jpg" in its style folder, whose existence is not checked. The lookups
 * compare names exactly and take the first match, so the order in which the collectors append
 * decides which of two equal names wins.
 */
#include "book/BackgroundItem.h"

#include "book/FlashTemplate.h"
#include "book/FolderListing.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QStringList kImageExtensions = {QStringLiteral("PNG"), QStringLiteral("JPG")};
const QString kShotName = QStringLiteral("/shot.jpg");

void appendImagesBelow(const QString &folder, QList<BackgroundItem> &list)
{
    const QString root = QDir::cleanPath(folder);
    for (const QString &relative : FolderListing::relativeFilePaths(root)) {
        if (!FolderListing::hasExtension(relative, kImageExtensions))
            continue;
        BackgroundItem item;
        item.itemFromBGFile(root + QLatin1Char('/') + relative);
        list.append(item);
    }
}

QString folderName(const QString &path)
{
    // Without the cleaning, a path ending in a slash would give an empty name.
    return QFileInfo(QDir::cleanPath(path)).fileName();
}
} // namespace

QList<BackgroundItem> BackgroundItem::collectFlashBackgroundList(const QString &extraPath)
{
    QList<BackgroundItem> list;
    appendImagesBelow(AppPaths::resourcePath(QStringLiteral("dataFiles/Background")), list);
    appendImagesBelow(AppUtility::userAppResourcePath(QStringLiteral("Background")), list);
    // A folder adds the images below it, a single image just itself; a path that is neither adds
    // nothing.
    if (!extraPath.isEmpty()) {
        const QFileInfo extra(extraPath);
        if (extra.isDir()) {
            appendImagesBelow(extraPath, list);
        } else if (extra.isFile() && FolderListing::hasExtension(extraPath, kImageExtensions)) {
            BackgroundItem item;
            item.itemFromBGFile(extraPath);
            list.append(item);
        }
    }
    BackgroundItem none;
    none.setAsNoneItem();
    // Put in front last, so index 0 is "none" and the list is not empty even without images.
    list.prepend(none);
    return list;
}

QList<BackgroundItem> BackgroundItem::collectFlashThemeList()
{
    QList<BackgroundItem> list;
    for (const QString &templateFolder : FlashTemplate::templateList()) {
        const QString templateName = folderName(templateFolder);
        for (const QString &styleFolder : FlashTemplate::stylesOfTemplate(templateName)) {
            BackgroundItem item;
            // Both names are filled in by one call, so a "%2" inside a template name stays as it
            // is.
            item.setBgName(QStringLiteral("%1 - %2").arg(templateName, folderName(styleFolder)));
            item.setBgPath(styleFolder);
            item.setShotFilePath(styleFolder + kShotName);
            // A theme keeps two folders: bgPath is the style's, swfFilePath the template's.
            item.setSwfFilePath(templateFolder);
            list.append(item);
        }
    }
    return list;
}

QList<BackgroundItem> BackgroundItem::collectMobileThemeList()
{
    const QString root = AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/mobile_style"));
    QList<BackgroundItem> list;
    for (const QString &relative : FolderListing::relativeFilePaths(root)) {
        if (!relative.endsWith(QStringLiteral(".txt")))
            continue;
        const QString folder = QFileInfo(root + QLatin1Char('/') + relative).path();
        BackgroundItem item;
        item.setBgPath(folder);
        item.setBgName(folderName(folder));
        item.setShotFilePath(folder + kShotName);
        list.append(item);
    }
    return list;
}

QString BackgroundItem::mobileTemplateFile()
{
    return AppPaths::resourcePath(QStringLiteral("AppFiles/TmplData/mobile/mobile_template/")
                                  + FlashTemplate::flashTemplateFileName());
}

QString BackgroundItem::getBackgroundPath(const QList<BackgroundItem> &list, const QString &name)
{
    const int index = getBackgroundIndex(list, name);
    return index < 0 ? QString() : list.at(index).shotFilePath();
}

int BackgroundItem::getBackgroundIndex(const QList<BackgroundItem> &list, const QString &name)
{
    // An empty name finds nothing, even if an entry has an empty name itself.
    if (name.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).bgName() == name)
            return int(i);
    }
    return -1;
}

QString BackgroundItem::getBackgroundTemplateNameFromName(const QString &name)
{
    if (name.isEmpty())
        return name;
    // The first character is kept apart, so a leading digit survives: "theme12" becomes "Theme"
    // and "1a2" becomes "1a".
    QString rest = name.mid(1);
    rest.remove(QRegularExpression(QStringLiteral("[0-9]")));
    return name.left(1).toUpper() + rest;
}

void BackgroundItem::itemFromBGFile(const QString &path)
{
    const QFileInfo file(path);
    // Only the last suffix is cut: "sky.v2.jpg" is named "sky.v2".
    m_bgName = file.completeBaseName();
    m_bgPath = file.path();
    m_swfFilePath.clear();
    m_xmlFilePath.clear();
    m_shotFilePath = path;
}

void BackgroundItem::setAsNoneItem()
{
    m_bgName = QStringLiteral("none");
    // Ends in a slash, unlike the folder itemFromBGFile sets, so the file name is added directly.
    m_bgPath = AppPaths::resourcePath(QStringLiteral("scenes")) + QLatin1Char('/');
    m_swfFilePath.clear();
    m_xmlFilePath.clear();
    m_shotFilePath = m_bgPath + QStringLiteral("none.png");
}
