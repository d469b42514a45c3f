#pragma once

#include <QString>

class FlashPage;

// The addresses the book configuration gives for a page's images:
// "./files/<normal folder>/N.EXT", the same for the zoomed copy, and
// "./files/thumb/N.EXT", N being the page number and EXT the extension of the
// page's file. A preview names the normal page absolutely (the output folder
// instead of the leading ".").
class BookPageUrls
{
public:
    // `normalBase` is "." for a published book, the output folder in a preview.
    BookPageUrls(const QString &normalPageFolder, const QString &normalBase = QStringLiteral("."));

    QString normalPageUrl(const FlashPage &page) const;
    QString largePageUrl(const FlashPage &page) const;
    QString thumbPageUrl(const FlashPage &page) const;

private:
    QString m_normalPageFolder;
    QString m_normalBase;
};
