#pragma once

#include <QHash>
#include <QList>
#include <QSet>

class PDFWidePage;

namespace Poppler {
class LinkDestination;
}

// Where the pages of a PDF land in the book: the imported pages (those of the
// page range) follow one another from book page 1, and a page the spread
// detector calls wide takes two book pages, its left half first, as in the
// cut copy the pages are rendered from. Links and outline entries find their
// targets here, so they agree with the pages actually made.
class BookPageMap
{
public:
    // `sourcePages`: the imported PDF page numbers, in book order, each once;
    // `widePage`: the spread detector, or none when nothing is cut.
    BookPageMap(const QList<int> &sourcePages, const PDFWidePage *widePage);

    // Whether source page `page` was imported.
    bool contains(int page) const { return m_firstBookPage.contains(page); }
    // Whether source page `page` was imported cut in two.
    bool isWide(int page) const { return m_wide.contains(page); }
    // The book page of source page `page`, or of its right half when it is
    // cut and `rightHalf` is set; 0 when the page was not imported.
    int bookPageOf(int page, bool rightHalf = false) const;
    // The book page a link or outline destination opens: the right half of a
    // cut page when the destination's left edge lies in its right half. 0 when
    // the destination names no page or one that was not imported.
    int bookPageOfDestination(const Poppler::LinkDestination &destination) const;

private:
    QHash<int, int> m_firstBookPage;
    QSet<int> m_wide;
};
