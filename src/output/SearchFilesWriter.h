#pragma once

#include "pages/PDFText.h"

#include <QList>
#include <QString>

class StopFlag;

// Writes the book's search data: "bookText.xml" with every page's text and
// one "search<N>.xml" with the character rectangles of page N.
class SearchFilesWriter
{
public:
    // False when stopped before "bookText.xml" was written or the write failed.
    static bool writeSearchFilesTo(const QList<PDFTextRef> &pages, const QString &searchFolder,
                                   const StopFlag *stop);
    // The `Search` document as written (without the byte-order mark); empty
    // when stopped.
    static QString searchDocument(const QList<PDFTextRef> &pages, const StopFlag *stop);
};
