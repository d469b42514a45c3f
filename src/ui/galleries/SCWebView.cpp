/*
 * Reloads the installed scenes from their folders and returns the names in list order, so a name's
 * index also fits imageList().
 */
#include "ui/galleries/SCWebView.h"

QStringList SCWebView::reloadImageList()
{
    m_imageList = FlashScenes::loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    QStringList names;
    for (const FlashScenes &scene : std::as_const(m_imageList))
        names.append(scene.sceneName());
    return names;
}
