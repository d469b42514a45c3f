#pragma once

#include <QImage>
#include <QSize>

// An opaque picture brought down to half its width and height, each pixel
// the mean of the two by two it stands for: the cheapest smooth way down,
// and the look of a JPEG decoded at half its size.
class HalvedImage
{
public:
    // Half of `size`, rounded up: an odd last row or column stands alone.
    static QSize sizeOf(const QSize &size);
    // The halved picture of an RGB32 image; null for any other format.
    static QImage of(const QImage &image);
};
