#pragma once

#include "pages/PDFText.h"

#include <QList>
#include <QString>

class BookSecurity;
class StopFlag;

// Writes the book's search data: "bookText.xml" with every page's text and
// one "search<N>.xml" with the character rectangles of page N. A locked page
// of a protected book (BookConfigDocument::isProtectedPosition) keeps its
// `page` element with an empty text; its text goes sealed (LockedData) into
// the attributes "lockedSalt" and "lockedText" (Base64), which
// SearchBookForm opens again with the book's page key.
class SearchFilesWriter
{
public:
    // False when stopped before "bookText.xml" was written or the write
    // failed. `security` may be null (no protection).
    static bool writeSearchFilesTo(const QList<PDFTextRef> &pages, const QString &searchFolder,
                                   const StopFlag *stop, const BookSecurity *security = nullptr);
    // The `Search` document as written (without the byte-order mark); empty
    // when stopped.
    static QString searchDocument(const QList<PDFTextRef> &pages, const StopFlag *stop,
                                  const BookSecurity *security = nullptr);
};
