#pragma once

#include <QString>

// The icons of the share menu: each link's own icon, or the shipped logo of
// its service, copied into the book's shares folder. Icons the viewer cannot
// show (other than ICO, PNG, GIF and JPG) become 32 by 32 PNG files.
class ShareIconsCopier
{
public:
    // `shareLinks` is the share-links XML of the template property. Files
    // already in `sharesFolder` are kept.
    static void copyShareIcons(const QString &shareLinks, const QString &sharesFolder);
};
