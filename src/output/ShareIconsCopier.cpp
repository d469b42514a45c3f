/*
 * Goes through the share links one by one: a link whose logo is a regular file gets that file,
 * copied as it is or turned into a PNG depending on its suffix, and any other link falls back to
 * the icon known for its address. Links without either are passed over.
 */
#include "output/ShareIconsCopier.h"

#include "book/ShareLinksItem.h"
#include "core/ImageUtility.h"
#include "output/BookFileCopy.h"
#include "platform/PathEntry.h"

#include <QFileInfo>
#include <QImage>
#include <QSizeF>

namespace {

bool viewerShowsIcon(const QFileInfo &icon)
{
    static const QStringList shown{QStringLiteral("ico"), QStringLiteral("png"), QStringLiteral("gif"),
                                   QStringLiteral("jpg")};
    // The suffix alone decides, in lower case, so "LOGO.PNG" is copied while "logo.jpeg" is not in
    // the list and gets converted.
    return shown.contains(icon.suffix().toLower());
}

void convertIcon(const QFileInfo &icon, const QString &sharesFolder)
{
    // Only the last suffix is dropped: "my.logo.svg" becomes "my.logo.png".
    const QString target = sharesFolder + QLatin1Char('/') + icon.completeBaseName() + QStringLiteral(".png");
    if (QFileInfo::exists(target))
        return;
    const QImage image(icon.filePath());
    // A file Qt cannot decode gives a null image and leaves no icon behind.
    if (!image.isNull())
        ImageUtility::resizeImageToURL(target, QStringLiteral("png"), image, QSizeF(32, 32), 0.97);
}

} // namespace

void ShareIconsCopier::copyShareIcons(const QString &shareLinks, const QString &sharesFolder)
{
    const QList<ShareLinksItem> links = ShareLinksItem::parseByXmlString(shareLinks);
    if (links.isEmpty())
        return;
    BookFileCopy::ensureFolder(sharesFolder);
    for (const ShareLinksItem &link : links) {
        const QFileInfo icon(link.logo());
        if (PathEntry::isRegularFile(link.logo())) {
            if (viewerShowsIcon(icon))
                BookFileCopy::copyIfMissing(icon.filePath(), sharesFolder + QLatin1Char('/') + icon.fileName());
            else
                convertIcon(icon, sharesFolder);
            continue;
        }
        const QString known = iconFileForURL(link.links());
        if (!known.isEmpty())
            BookFileCopy::copyIfMissing(known, sharesFolder + QLatin1Char('/') + QFileInfo(known).fileName());
    }
}
