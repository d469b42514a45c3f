#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class BookSecurity;

// A piece of a locked page's data other than its images (the page texts, the
// word boxes) as a protected book carries it: RC4 under the book's page key
// followed by a salt of the piece's own. The page images all share the page
// key's stream, and their first bytes are easy to guess; the salt keeps every
// piece off that stream and off each other's. The viewer opens a piece with
// the page key the reader's password unwraps.
struct LockedData
{
    // Nothing without a page key or when the cipher fails.
    static std::optional<LockedData> seal(const QByteArray &plain, const BookSecurity &security);
    // The plain bytes of a sealed piece; nothing without a page key or when
    // the cipher fails. A wrong key gives bytes, only not the plain ones.
    static std::optional<QByteArray> open(const QString &salt, const QByteArray &cipher, const BookSecurity &security);

    // `"<salt>", "<Base64 of the cipher>"`: the two last arguments of the
    // viewer's calls that carry a sealed piece.
    QString scriptArguments() const;

    // Sixteen hexadecimal digits, new for every piece.
    QString salt;
    QByteArray cipher;
};
