#pragma once

#include <QImage>
#include <QSize>

// An opaque picture brought down to five eighths of its width and height,
// each pixel the mean of the area it stands for (eight pixels become five,
// weighed by how much of each they cover): the size a JPEG decodes at with
// five eighths, at a fraction of the work of decoding it again.
class FiveEighthsImage
{
public:
    // Five eighths of `size`, rounded up; the pixels past the last stand in
    // for those the last group lacks.
    static QSize sizeOf(const QSize &size);
    // The picture of an RGB32 image at five eighths; null for any other format.
    static QImage of(const QImage &image);
};
