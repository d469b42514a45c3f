#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The copy of a page image that the viewer shows on screens: the page image
// brought down to a long side a screen needs, JPEG at quality kQuality,
// progressive, greyscale for pages without colour. A page image not much
// larger (a long side up to kLargestKept) serves as its own screen copy;
// larger ones are brought down by eighths, the steps a JPEG decodes at
// cheaply, to the largest long side up to kLongSide. The page image itself
// stays in the book for zooming and for restoring the book.
class ScreenPageImage
{
public:
    static constexpr int kLongSide = 1280;
    static constexpr int kLargestKept = 1400;
    static constexpr int kQuality = 80;

    // The folder beside the phone pages that holds the screen copies.
    static QString folderName();
    // The size of the screen copy of a page image of `pageSize`.
    static QSize sizeFor(const QSize &pageSize);
    // The size an image file is shown at, read from its header; invalid when
    // the file is not an image. A header is read once while its file stays
    // the same (also for isJpeg() and isScreenSized()).
    static QSize shownSize(const QString &path);
    // Whether the image file is a JPEG.
    static bool isJpeg(const QString &path);
    // Whether the page image itself serves as its screen copy: a JPEG whose
    // screen copy would have its size.
    static bool isScreenSized(const QString &path);
    // JPEG bytes of the screen copy of the image file `path`; empty when the
    // file is not an image.
    static QByteArray fromFile(const QString &path);
    // JPEG bytes of the screen copy of a JPEG held in memory that needs no
    // turning, the picture being `size`: what fromFile() makes of the same
    // bytes in a file (the page tool makes it from the JPEG it has just
    // encoded, before the book writer would read the file back). Empty when
    // the bytes are not a JPEG.
    static QByteArray fromJpeg(const QByteArray &jpeg, const QSize &size);
    // JPEG bytes of the screen copy of a page just drawn, `jpeg` being the
    // drawing's own JPEG: where the copy is half the page (the highest image
    // level), the drawing is averaged down, a tenth of the work of decoding
    // the JPEG again; otherwise as fromJpeg().
    static QByteArray fromDrawnPage(const QImage &page, const QByteArray &jpeg);

private:
    // The eighths a picture of `pageSize` is brought down to; 8 when it is kept.
    static int eighthsFor(const QSize &pageSize);
    // The screen copy of a decoded picture, brought down smoothly.
    static QByteArray fromImage(const QImage &page);
};
