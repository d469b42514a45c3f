#pragma once

#include <QString>

#include <optional>

class BookSecurity;
class FlashOutline;

// The outline script of the viewer ("bookmark_config.js") split by the book's
// protection: an entry that opens a locked page keeps its place and page with
// an empty caption, which the viewer shows as a locked page; the captions of
// those entries go sealed (LockedData) into a call after the outline,
//   svLockedOutline("<salt>", "<Base64>");
// whose plain text is the JSON {"captions": {"<n>": "...", ...}}, n counting
// the entries in outline order (each entry before its children) from 0. The
// viewer opens it once the reader's password has opened the book.
class LockedOutline
{
public:
    // `security` may be null (no protection).
    LockedOutline(const FlashOutline &outline, const BookSecurity *security);

    // The whole script; the plain outline when no entry opens a locked page,
    // nothing when the cipher fails.
    std::optional<QString> script() const;

private:
    const FlashOutline &m_outline;
    const BookSecurity *m_security;
};
