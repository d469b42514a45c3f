/*
 * Finds scene folders on disk and turns them into catalogue entries. sceneFoldersWithExtraFolder
 * collects the folders place by place, and loadScenesFromFolders makes an entry of each behind a
 * leading None entry. Entries hold only paths and a name; the scene description and the preview
 * are not opened here.
 */
#include "output/FlashScenes.h"

#include "book/FolderListing.h"
#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString kMetaFile = QStringLiteral("Meta.xml");
const QString kResourcesFolder = QStringLiteral("Resources");

bool isSceneFolder(const QString &folder)
{
    return QFileInfo(folder + QLatin1Char('/') + kMetaFile).isFile()
        && QFileInfo(folder + QLatin1Char('/') + kResourcesFolder).isDir();
}

void appendScenesBelow(const QString &place, QStringList &folders)
{
    // An empty or missing place adds nothing, so the extra folder is optional and the user's
    // folder need not exist.
    if (place.isEmpty() || !QFileInfo(place).isDir())
        return;
    // Sorted on its own before it is appended, so sorting never mixes scenes of different places.
    QStringList found;
    for (const QString &folder : AppUtility::subFolderOfFolder(place)) {
        if (isSceneFolder(folder))
            found.append(folder);
    }
    // By path, so the list reads the same on every file system.
    found.sort(Qt::CaseInsensitive);
    folders.append(found);
}

bool holdsMovie(const QString &folder)
{
    const QStringList files = FolderListing::relativeFilePaths(folder);
    return std::any_of(files.cbegin(), files.cend(), [](const QString &file) {
        return FolderListing::hasExtension(file, {QStringLiteral("SWF")});
    });
}
} // namespace

QString FlashScenes::shippedScenesFolder()
{
    return AppPaths::resourcePath(QStringLiteral("AppFiles/scenes"));
}

QStringList FlashScenes::sceneFoldersWithExtraFolder(const QString &extraFolder)
{
    QStringList folders;
    folders.reserve(10);
    appendScenesBelow(shippedScenesFolder(), folders);
    appendScenesBelow(AppUtility::userAppResourcePath(QStringLiteral("scenes")), folders);
    appendScenesBelow(extraFolder, folders);
    return folders;
}

FlashScenes FlashScenes::sceneOfFolder(const QString &folder)
{
    // Cleaning drops a trailing slash; without it "scenes/Sea/" would give an empty name instead
    // of "Sea".
    const QString path = QDir::cleanPath(folder);
    FlashScenes scene;
    scene.m_sceneName = QFileInfo(path).fileName();
    scene.m_sceneFilePath = path;
    const QString resources = path + QLatin1Char('/') + kResourcesFolder;
    scene.m_swfFilePath = holdsMovie(resources) ? resources : QString(QLatin1String(""));
    // This path and the preview path are formed without checking that the files exist.
    scene.m_xmlFilePath = path + QLatin1Char('/') + kMetaFile;
    scene.m_shotFilePath = path + QLatin1String("/shot.jpg");
    return scene;
}

FlashScenes FlashScenes::noneItem()
{
    FlashScenes scene;
    scene.setAsNoneItem();
    // Replaces the "none" set just before. Lookups by name are case-sensitive, so this entry is
    // found as "None" and not as "none".
    scene.m_sceneName = QStringLiteral("None");
    return scene;
}

void FlashScenes::setAsNoneItem()
{
    m_sceneName = QStringLiteral("none");
    m_sceneFilePath = shippedScenesFolder();
    m_swfFilePath = QLatin1String("");
    // The empty path is also how FlashScenesDelegate recognises this entry when it shows the
    // title.
    m_xmlFilePath = QLatin1String("");
    // The picture of "no scene" ships beside the other catalogue pictures.
    m_shotFilePath = AppPaths::resourcePath(QStringLiteral("scenes/none.png"));
}

QList<FlashScenes> FlashScenes::loadScenesFromFolders(const QStringList &folders)
{
    QList<FlashScenes> scenes;
    // One place more for the None entry, so the folder at position i becomes entry i + 1.
    scenes.reserve(folders.size() + 1);
    scenes.append(noneItem());
    for (const QString &folder : folders)
        scenes.append(sceneOfFolder(folder));
    return scenes;
}

int FlashScenes::indexInScenes(const QList<FlashScenes> &scenes, const QString &name)
{
    for (int i = 0; i < scenes.size(); ++i) {
        if (scenes.at(i).sceneName() == name)
            return i;
    }
    return -1;
}

bool FlashScenes::isShipped() const
{
    // The closing slash makes the match end at a folder boundary: with "/app/Resources/" a scene
    // in "/app/ResourcesOld" does not count as shipped.
    const QString resources = QDir::cleanPath(AppPaths::resourcesFolder()) + QLatin1Char('/');
    return QDir::cleanPath(m_sceneFilePath).startsWith(resources);
}
