#pragma once

#include "pages/FlashPagesAnnotations.h"

#include <QList>

namespace Poppler {
class Document;
class Link;
}
class BookPageMap;

// Turns the link annotations of a PDF into page-editor links of the book: one
// `pageAnnos` per book page (two for a page the spread detector cuts in two),
// web links as open-URL actions, links into the document as go-to-page
// actions, each with its rectangle as fractions of the book page. Set
// detectWidePage() and widePage() before the import.
//
// Rectangles are read as the page is shown, its rotation applied, so they
// fit the rendered page images. A link into the document opens the book page
// its target landed on, the right half of a cut spread when the target's left
// edge lies there; a link to a page outside the imported range, to another
// file, or to a place the document cannot find is left out, as is a web link
// that LinkAddress refuses.
class FlashPagesAnnotationsPDF : public FlashPagesAnnotations
{
public:
    // Replaces the tree and empties needFiles(). False, with nothing changed,
    // when the document is still locked.
    bool importLinksFromPDF(const Poppler::Document &document, const QString &pageRange);
    // The PDF page numbers of the last import, in order.
    QList<int> needToImportPages() const { return m_needToImportPages; }

private:
    // Appends the `pageAnnos` element(s) of PDF page `pageNumber` to `tree`,
    // numbered from `newPageIndex`, which moves past them.
    void importLinksOfPage(const Poppler::Document &document, int pageNumber, const BookPageMap &pages,
                           QDomElement &tree, int &newPageIndex) const;
    // The `action` element of a link, or a null element when it is left out.
    static QDomElement actionOf(QDomDocument &document, const Poppler::Link *link, const BookPageMap &pages);

    QList<int> m_needToImportPages;
};
