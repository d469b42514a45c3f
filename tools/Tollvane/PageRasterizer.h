#pragma once

#include <QImage>
#include <QString>

namespace Poppler {
class Document;
}

// Makes the picture the page-image tool writes, fitted to a square box with
// its aspect kept: a PDF page is drawn so that its longer side is exactly the
// box (vector art loses nothing by growing); an image is only ever shrunk.
class PageRasterizer
{
public:
    // Page `page` (from 1) of the unlocked document; a null image when there
    // is no such page.
    static QImage renderPdfPage(Poppler::Document &document, int page, int box);
    // The image file shrunk into the box (turned as its EXIF data says).
    static QImage loadImage(const QString &path, int box);
    // The image shrunk into the box with smooth sampling; unchanged when it fits.
    static QImage shrunkToFit(const QImage &image, int box);
};
