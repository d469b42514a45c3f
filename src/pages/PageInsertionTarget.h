#pragma once

#include "pages/BookPageParts.h"

#include <QSize>

// The book that pages are inserted into, as its owner (the main window)
// holds it. The insertion reads the book, makes the new pages and, only when
// they were all made, hands the whole book back with them in.
class PageInsertionTarget
{
public:
    virtual ~PageInsertionTarget() = default;

    // The book's parts as they are now; no pages when no book is open.
    virtual BookPageParts bookPageParts() const = 0;
    // The book's page size in pixels (its template's "pageWidth" and
    // "pageHeight"); an empty size when it has none.
    virtual QSize bookPageSize() const = 0;
    // Takes `parts` in place of the book's: the book with `count` new pages
    // from page `firstNewPage` (counted from 1) on.
    virtual void takeInsertedPages(const BookPageParts &parts, int firstNewPage, int count) = 0;
};
