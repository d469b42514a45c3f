/*
 * Forms page addresses from the file names BookPageCopier gives the copies, so both stay in step.
 */
#include "output/BookPageUrls.h"

#include "output/BookPageCopier.h"

BookPageUrls::BookPageUrls(const QString &normalPageFolder, const QString &normalBase)
    : m_normalPageFolder(normalPageFolder)
    , m_normalBase(normalBase)
{
}

QString BookPageUrls::normalPageUrl(const FlashPage &page) const
{
    // Base ".", folder "page" and page 3 from a .jpg give "./files/page/3.jpg".
    return QStringLiteral("%1/files/%2/%3").arg(m_normalBase, m_normalPageFolder, BookPageCopier::pageFileName(page));
}

QString BookPageUrls::largePageUrl(const FlashPage &page) const
{
    // Zoomed copies are the normal pages.
    return normalPageUrl(page);
}

QString BookPageUrls::thumbPageUrl(const FlashPage &page) const
{
    // Stays relative even when the normal base is absolute.
    return QStringLiteral("./files/thumb/") + BookPageCopier::pageFileName(page);
}
