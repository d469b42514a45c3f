#pragma once

#include <QByteArray>
#include <QString>

class BookSecurity;

// A protected phone page as the viewer loads it: a script file holding one
// call svProtectedPage(N, "<Base64 of the enciphered image>"), named as the
// image would be with the extension ".js" ("N.js" for "N.jpg"). The viewer
// can only read images and scripts from a book opened as a local file, so the
// enciphered bytes travel inside a script; it deciphers them once the reader
// has unlocked the book.
class PhonePageScript
{
public:
    // The script's path for the image path `imagePath`: its extension made ".js".
    static QString pathFor(const QString &imagePath);
    // The script text for page `pageIndex` carrying `cipherBytes`.
    static QString scriptText(int pageIndex, const QByteArray &cipherBytes);
    // Enciphers the image `source` under the book's page key and writes the
    // script to `target`. False when the source cannot be read, the cipher
    // fails or the write fails; no file is left then.
    static bool write(const QString &source, int pageIndex, const BookSecurity &security, const QString &target);
    // The same for image bytes made in memory.
    static bool writeImage(const QByteArray &image, int pageIndex, const BookSecurity &security, const QString &target);
};
