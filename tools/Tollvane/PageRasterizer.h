#pragma once

#include <QImage>
#include <QString>

// Fits the images the page-image tool writes into a square box, their aspect
// kept: an image is only ever shrunk. (PDF pages are drawn to the box by
// SplashPageRenderer.)
class PageRasterizer
{
public:
    // The image file shrunk into the box (turned as its EXIF data says).
    static QImage loadImage(const QString &path, int box);
    // The image shrunk into the box with smooth sampling; unchanged when it fits.
    static QImage shrunkToFit(const QImage &image, int box);
};
