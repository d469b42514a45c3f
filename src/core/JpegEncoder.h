#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Encodes images as JPEG with libjpeg-turbo: the hot path of page rendering.
// JPEG has no alpha, so transparent areas come out white.
class JpegEncoder
{
public:
    // How the picture is laid out in the file: all at once (baseline), or in
    // passes from coarse to fine (progressive), which a browser can show
    // sharpening while the file arrives and which comes out a little smaller.
    enum class Scan { Baseline, Progressive };

    // JPEG bytes of the image at a quality of 1..100 (clamped); empty on failure.
    static QByteArray encode(const QImage &image, int quality, Scan scan = Scan::Baseline);
    // Writes the JPEG atomically: the old file stays as it was when anything fails.
    static bool encodeToFile(const QImage &image, const QString &path, int quality);
};
