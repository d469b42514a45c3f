#pragma once

#include "pages/PDFText.h"

#include <QList>
#include <QString>

#include <optional>

class BookSecurity;

// The page texts the viewer searches, split by the book's protection: the
// search script gets the open pages' texts, each locked page an empty entry
// in its place; the locked pages' texts go sealed (LockedData) into a script
// of their own that the viewer opens once the reader's password has opened
// the book:
//   svLockedTexts("<salt>", "<Base64>");
// whose plain text is the JSON {"first": N, "texts": ["...", ...]}, the texts
// of the pages from page N on, written as the search script writes them.
// A page is locked at the list positions BookConfigDocument::isProtectedPosition names.
class LockedPageTexts
{
public:
    // `security` may be null (no protection).
    LockedPageTexts(const QList<PDFTextRef> &pages, const BookSecurity *security);

    // The entries for the search script.
    QList<PDFTextRef> openEntries() const;
    // The locked pages' script; nothing when no page is locked or the cipher fails.
    std::optional<QString> lockedScript() const;

private:
    bool isLocked(int position) const;

    QList<PDFTextRef> m_pages;
    const BookSecurity *m_security;
};
