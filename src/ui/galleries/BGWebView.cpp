/*
 * Collects the installed backgrounds afresh, keeps them for imageList() and returns their names in
 * the same order.
 */
#include "ui/galleries/BGWebView.h"

QStringList BGWebView::reloadImageList()
{
    m_imageList = BackgroundItem::collectFlashBackgroundList();
    QStringList names;
    for (const BackgroundItem &item : std::as_const(m_imageList))
        names.append(item.bgName());
    return names;
}
