/*
 * Fills an RGB32 image row by row from a generator seeded by the caller, so equal arguments give
 * equal pictures.
 */
#include "core/support/NoisePicture.h"

#include <QRandomGenerator>

QImage NoisePicture::make(const QSize &size, quint32 seed)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *row = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            row[x] = random.generate();
    }
    return image;
}
