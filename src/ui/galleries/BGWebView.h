#pragma once

#include "book/BackgroundItem.h"
#include "ui/galleries/ItemGalleryView.h"

// The background gallery: pictures installed into the user's "Background" folder.
class BGWebView : public ItemGalleryView
{
    Q_OBJECT
public:
    using ItemGalleryView::ItemGalleryView;
    // The installed backgrounds, refreshed whenever the marks are sent.
    const QList<BackgroundItem> &imageList() const { return m_imageList; }

protected:
    QStringList reloadImageList() override;
    bool isSceneGallery() const override { return false; }

private:
    QList<BackgroundItem> m_imageList;
};
