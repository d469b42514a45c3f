#pragma once

#include "pages/PDFText.h"
#include "platform/XmlReader.h"

#include <QList>
#include <QString>

#include <optional>

class BookSecurity;

// The search text as a published book keeps it, in its folder
// "files/search": "bookText.xml" (root `Search`, one `pages` with `Count`,
// one `page` per entry with `Index` and `isMAC` and the page text as CDATA)
// and "search<N>.xml", a copy of the rectangle file of page N. A protected
// book's locked page has an empty text and its text sealed in the attributes
// "lockedSalt" and "lockedText" (LockedData, SearchFilesWriter).
class SearchBookForm
{
public:
    static constexpr const char *kBookTextFile = "bookText.xml";

    // Writes the book form of `entries` into `folder` (made when missing).
    static bool write(const QList<PDFTextRef> &entries, const QString &folder);
    // The entries of a book's search folder, their texts restored into a
    // work folder; nothing when "bookText.xml" is missing, unreadable or has
    // no `pages`. The word boxes are used in `folder` when `boxesInPlace`
    // (the folder is the project's own), else named again in the work folder.
    // Sealed texts are opened under the page key of `security` (may be null);
    // without it, or when a text does not open, that page's text stays empty.
    static std::optional<QList<PDFTextRef>> searchFromBookFolder(const QString &folder, bool boxesInPlace,
                                                                 const BookSecurity *security = nullptr);
    // The same in two steps, so that the file, the larger part of the work,
    // can be read on another thread while the rest of a book is: the parsed
    // "bookText.xml" of `folder` (nothing when there is none), then the
    // entries it gives for that folder.
    static std::optional<XmlReader::Result> readBookText(const QString &folder);
    static std::optional<QList<PDFTextRef>> searchFromBookText(const XmlReader::Result &bookText, const QString &folder,
                                                               bool boxesInPlace, const BookSecurity *security = nullptr);
    // Whole seconds since 1970 in lower-case hexadecimal, at least four wide.
    static QString newPDFTextTimeString();
};
