#include "pages/BookPageMap.h"

#include "pages/PDFWidePage.h"

#include <poppler-link.h>

BookPageMap::BookPageMap(const QList<int> &sourcePages, const PDFWidePage *widePage)
{
    int bookPage = 1;
    for (const int page : sourcePages) {
        if (m_firstBookPage.contains(page))
            continue;
        m_firstBookPage.insert(page, bookPage);
        const bool wide = widePage && widePage->isWidePage(page);
        if (wide)
            m_wide.insert(page);
        bookPage += wide ? 2 : 1;
    }
}

int BookPageMap::bookPageOf(int page, bool rightHalf) const
{
    const int first = m_firstBookPage.value(page, 0);
    if (first == 0)
        return 0;
    return first + (rightHalf && isWide(page) ? 1 : 0);
}

int BookPageMap::bookPageOfDestination(const Poppler::LinkDestination &destination) const
{
    // left() is the fraction of the page's width; without a left edge the
    // destination shows the page from its start.
    const double left = destination.isChangeLeft() ? destination.left() : 0.0;
    return bookPageOf(destination.pageNumber(), left >= 0.5);
}
