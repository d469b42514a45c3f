#include "ui/galleries/SCWebView.h"

#include "book/BackgroundItem.h"

QStringList SCWebView::reloadImageList()
{
    m_imageList = FlashScenes::loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    QStringList names;
    for (const FlashScenes &scene : std::as_const(m_imageList))
        names.append(scene.sceneName());
    return names;
}

QString SCWebView::templateOfItem(const QString &name) const
{
    return BackgroundItem::getBackgroundTemplateNameFromName(name);
}
