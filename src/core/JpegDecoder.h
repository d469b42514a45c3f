#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

// Decodes JPEG images with libjpeg-turbo, at their size or reduced by eighths
// while decoding, which costs a fraction of decoding the whole picture and
// scaling it down afterwards.
class JpegDecoder
{
public:
    // The size a picture of `size` has decoded at `eighths`/8 (1..8), rounded up.
    static QSize scaledSize(const QSize &size, int eighths);
    // The picture of `jpeg` at `eighths`/8 of its size: greyscale pictures as
    // Grayscale8, the others as RGB32. Null when the bytes are not a JPEG the
    // decoder reads or `eighths` lies outside 1..8.
    static QImage decode(const QByteArray &jpeg, int eighths = 8);
};
