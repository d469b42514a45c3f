/*
 * Stores the picture, identifier and name given at construction.
 */
#include "core/IKBTmplStyleItem.h"

IKBTmplStyleItem::IKBTmplStyleItem(const QImage &image, const QString &imageID, const QString &styleName)
    : m_image(image)
    , m_imageID(imageID)
    , m_styleName(styleName)
{
}
