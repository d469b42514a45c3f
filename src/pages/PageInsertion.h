#pragma once

#include "pages/BookPageParts.h"

// Puts new pages into a book. The new pages take the book's page numbers
// from the insertion point on and the book's later pages move up by their
// number, with everything that names a page: the records at every size,
// the objects on the pages and their jumps to pages, the search text and
// the outline. The new pages bring their own objects and search text (an
// outline of theirs is not taken).
class PageInsertion
{
public:
    // The choices of the position pop-ups, by index.
    enum Placement {
        BeforeChosenPage = 0,
        AfterChosenPage = 1,
        BeforeFirstPage = 2,
        AfterLastPage = 3,
    };

    // The 0-based position the first new page takes in a book of
    // `pageCount` pages; `chosenPage` (from 1) is kept inside the book and
    // any other placement counts as BeforeChosenPage.
    static int insertionPosition(int placement, int chosenPage, int pageCount);

    // The book with `inserted`'s pages at `position` (kept between 0 and the
    // page count), as new objects: `book` and `inserted` stay as they were.
    // A part the book lacks is made when the new pages bring one: the
    // book's own pages then have no objects and empty search text.
    static BookPageParts insert(const BookPageParts &book, const BookPageParts &inserted, int position);
};
