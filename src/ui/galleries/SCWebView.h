#pragma once

#include "output/FlashScenes.h"
#include "ui/galleries/ItemGalleryView.h"

// The scene gallery: scene packages installed into the user's "scenes" folder.
class SCWebView : public ItemGalleryView
{
    Q_OBJECT
public:
    using ItemGalleryView::ItemGalleryView;
    // The installed scenes, refreshed whenever the marks are sent.
    const QList<FlashScenes> &imageList() const { return m_imageList; }

protected:
    QStringList reloadImageList() override;
    bool isSceneGallery() const override { return true; }

private:
    QList<FlashScenes> m_imageList;
};
