/*
 * Reads the JPEG header for size and colour space, allocates a QImage of the reduced size and lets
 * TurboJPEG write straight into its pixels.
 */
#include "core/JpegDecoder.h"

#include <turbojpeg.h>

#include <memory>

namespace {
constexpr int kEighths = 8;

struct DecompressorDeleter
{
    // Runs on each return path once the handle exists; unique_ptr skips it for a null handle.
    void operator()(void *handle) const { tjDestroy(handle); }
};
using Decompressor = std::unique_ptr<void, DecompressorDeleter>;
} // namespace

QSize JpegDecoder::scaledSize(const QSize &size, int eighths)
{
    // TJSCALED rounds up: 1001 pixels at five eighths are 625.6 and give 626. decode relies on the
    // same rounding to request a size TurboJPEG can produce.
    const tjscalingfactor factor{eighths, kEighths};
    return QSize(TJSCALED(size.width(), factor), TJSCALED(size.height(), factor));
}

QImage JpegDecoder::decode(const QByteArray &jpeg, int eighths)
{
    if (jpeg.isEmpty() || eighths < 1 || eighths > kEighths)
        return {};
    const Decompressor decompressor(tjInitDecompress());
    if (!decompressor)
        return {};
    const auto *bytes = reinterpret_cast<const unsigned char *>(jpeg.constData());
    const auto length = static_cast<unsigned long>(jpeg.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (tjDecompressHeader3(decompressor.get(), bytes, length, &width, &height, &subsampling, &colorspace) != 0)
        return {};
    const QSize size = scaledSize(QSize(width, height), eighths);
    const bool grey = colorspace == TJCS_GRAY;
    constexpr bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    QImage image(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // Given the scaled size, the decoder takes the factor that makes it.
    const int pixelFormat = grey ? TJPF_GRAY : littleEndian ? TJPF_BGRX : TJPF_XRGB;
    // QImage pads rows to four bytes, so the stride is passed: a grey row of 626 pixels takes 628
    // bytes.
    if (tjDecompress2(decompressor.get(), bytes, length, image.bits(), size.width(), int(image.bytesPerLine()),
                      size.height(), pixelFormat, 0)
        != 0)
        return {};
    return image;
}
