#include "PageRasterizer.h"

#include <QImageReader>

#include <algorithm>

QImage PageRasterizer::loadImage(const QString &path, int box)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return shrunkToFit(reader.read(), box);
}

QImage PageRasterizer::shrunkToFit(const QImage &image, int box)
{
    if (image.isNull() || (image.width() <= box && image.height() <= box))
        return image;
    // Averaging a whole page into a thumbnail costs more than its JPEG: a
    // quick cut to a few times the box first leaves the smooth step little
    // to do, and the thumbnail looks the same.
    constexpr int kSmoothFactor = 4;
    const QImage *source = &image;
    QImage nearer;
    if (std::max(image.width(), image.height()) > box * kSmoothFactor * 2) {
        nearer = image.scaled(box * kSmoothFactor, box * kSmoothFactor, Qt::KeepAspectRatio, Qt::FastTransformation);
        source = &nearer;
    }
    return source->scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
