#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes images as JPEG with libjpeg-turbo: the hot path of page rendering.
// JPEG has no alpha, so transparent areas come out white.
class JpegEncoder
{
public:
    // JPEG bytes of the image at a quality of 1..100 (clamped); empty on failure.
    static QByteArray encode(const QImage &image, int quality);
    // Writes the JPEG atomically: the old file stays as it was when anything fails.
    static bool encodeToFile(const QImage &image, const QString &path, int quality);
};
