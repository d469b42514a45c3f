#pragma once

#include <QByteArray>
#include <QMap>
#include <QImage>
#include <QSize>
#include <QString>

// The copies of a page image that the viewer shows on screens, each the page
// image brought down by eighths (the steps a JPEG decodes at cheaply) to the
// largest long side up to its tier's, JPEG at quality kQuality (the dense
// copies kDenseQuality), baseline
// (progressive files cost six times the encoding for a seventh fewer bytes),
// greyscale for pages without colour:
// - the screen copy, for screens with a device pixel to a CSS pixel; a page
//   image not much larger (a long side up to kLargestKept) is its own;
// - the dense copy, for screens with several (a phone at scale 3 shows a
//   page 390 CSS pixels wide with some 1170 device pixels);
// - the small copy, for thumbnails on such screens.
// The dense and small copies are made only where they lie between the page
// image and its screen copy in size. The page image itself stays in the
// book for zooming and for restoring the book.
class ScreenPageImage
{
public:
    enum class Tier { Small, Screen, Dense };
    static constexpr Tier kTiers[] = {Tier::Small, Tier::Screen, Tier::Dense};

    static constexpr int kLongSide = 1280;
    static constexpr int kLargestKept = 1400;
    static constexpr int kDenseLongSide = 1600;
    static constexpr int kSmallLongSide = 600;
    static constexpr int kQuality = 80;
    // The dense copies' quality: at several device pixels to a CSS pixel
    // the lower quality does not show, and a phone's first page arrives a
    // fifth sooner.
    static constexpr int kDenseQuality = 65;

    // The folder beside the phone pages that holds the copies of `tier`.
    static QString folderName(Tier tier = Tier::Screen);
    // The eighths a page image of `pageSize` is brought down to for `tier`
    // (sizes rounded up); 8 when it is kept.
    static int eighthsFor(const QSize &pageSize, Tier tier);
    // The size of the copy of `tier` of a page image of `pageSize`.
    static QSize sizeFor(const QSize &pageSize, Tier tier = Tier::Screen);
    // Whether a page image of `pageSize` gets a copy of `tier` (the screen
    // copy: whether it is larger than its screen copy).
    static bool hasCopy(const QSize &pageSize, Tier tier);
    // The size an image file is shown at, read from its header; invalid when
    // the file is not an image. A header is read once while its file stays
    // the same (also for isJpeg() and isScreenSized()).
    static QSize shownSize(const QString &path);
    // Whether the image file is a JPEG.
    static bool isJpeg(const QString &path);
    // Whether the page image itself serves as its screen copy: a JPEG whose
    // screen copy would have its size.
    static bool isScreenSized(const QString &path);
    // JPEG bytes of the copy of `tier` of the image file `path`; empty when
    // the file is not an image.
    static QByteArray fromFile(const QString &path, Tier tier = Tier::Screen);
    // JPEG bytes of the copy of `tier` of a JPEG held in memory that needs
    // no turning, the picture being `size`: what fromFile() makes of the
    // same bytes in a file (the page tool makes it from the JPEG it has just
    // encoded, before the book writer would read the file back). Empty when
    // the bytes are not a JPEG.
    static QByteArray fromJpeg(const QByteArray &jpeg, const QSize &size, Tier tier = Tier::Screen);
    // JPEG bytes of the copies of a page just drawn, `jpeg` being the
    // drawing's own JPEG, one for each tier the page has a copy of (empty
    // for the others, and where one could not be made). Where a copy is a
    // half or a quarter of the page, the drawing is averaged down, a tenth
    // of the work of decoding the JPEG again; otherwise as fromJpeg().
    static QMap<Tier, QByteArray> fromDrawnPage(const QImage &page, const QByteArray &jpeg);

private:
    static int qualityOf(Tier tier);
    // The copy of `tier` of a decoded picture, brought down smoothly.
    static QByteArray fromImage(const QImage &page, Tier tier);
};
