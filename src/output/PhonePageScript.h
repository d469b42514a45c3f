#pragma once

#include <QByteArray>
#include <QString>

class BookSecurity;

// A protected phone page as the viewer loads it: a script file "N.js" holding
// one call svProtectedPage(N, "<Base64 of the enciphered image>"), with the
// name of the image's size as a third argument for a copy of another size
// (the screen copy: "screen"). The viewer can only read images and scripts
// from a book opened as a local file, so the enciphered bytes travel inside a
// script; it deciphers them once the reader has unlocked the book.
class PhonePageScript
{
public:
    // "N.js".
    static QString fileName(int pageIndex);
    // The script text for page `pageIndex` carrying `cipherBytes`; `size` is
    // empty for the page image itself.
    static QString scriptText(int pageIndex, const QByteArray &cipherBytes, const QString &size = QString());
    // Enciphers the image `source` under the book's page key and writes the
    // script to `target`. False when the source cannot be read, the cipher
    // fails or the write fails; no file is left then.
    static bool write(const QString &source, int pageIndex, const BookSecurity &security, const QString &target);
    // The same for image bytes made in memory, a copy of the size named `size`.
    static bool writeImage(const QByteArray &image, int pageIndex, const QString &size, const BookSecurity &security,
                           const QString &target);
};
