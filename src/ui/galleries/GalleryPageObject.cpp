/*
 * Passes a click from the gallery page to the stored handler, or drops it when the handler is
 * empty.
 */
#include "ui/galleries/GalleryPageObject.h"

GalleryPageObject::GalleryPageObject(Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
}

void GalleryPageObject::webButtonClick(const QVariantMap &click)
{
    if (m_handler)
        m_handler(click);
}
