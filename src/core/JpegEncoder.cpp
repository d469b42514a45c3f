#include "core/JpegEncoder.h"
#include "platform/AtomicFile.h"

#include <QPainter>
#include <QtGlobal>

#include <turbojpeg.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <memory>

namespace {

// Below this quality chroma is halved in both directions; above, colour edges
// (red text on white) stay crisp.
constexpr int kFullChromaQuality = 90;

struct CompressorDeleter
{
    void operator()(void *handle) const { tjDestroy(handle); }
};
using Compressor = std::unique_ptr<void, CompressorDeleter>;

struct JpegBufferDeleter
{
    void operator()(unsigned char *buffer) const { tjFree(buffer); }
};

// JPEG has no alpha: whatever is see-through shows white paper.
QImage compositedOnWhite(const QImage &image)
{
    QImage result(image.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(QRect(QPoint(0, 0), image.size()), image);
    return result;
}

// The differences between neighbouring colour bytes of a row of 32-bit
// pixels, ORed together: zero when every pixel is grey. Four pixels at a
// time where the processor allows (the compiler does not vectorise this at
// our optimisation level).
quint32 colourBitsOfRow(const quint32 *pixels, int width)
{
    int x = 0;
    quint32 differences = 0;
#if defined(__SSE2__)
    __m128i any = _mm_setzero_si128();
    const __m128i neighbours = _mm_set1_epi32(0xFFFF);
    for (; x + 4 <= width; x += 4) {
        const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels + x));
        any = _mm_or_si128(any, _mm_and_si128(_mm_xor_si128(four, _mm_srli_epi32(four, 8)), neighbours));
    }
    differences = _mm_movemask_epi8(_mm_cmpeq_epi8(any, _mm_setzero_si128())) == 0xFFFF ? 0 : 1;
#endif
    for (; x < width; ++x)
        differences |= (pixels[x] ^ (pixels[x] >> 8)) & 0xFFFFu;
    return differences;
}

// True when every pixel of a 32-bit image (RGB32 or RGBX8888: either way the
// three colour bytes lie side by side) has equal red, green and blue: such a
// page (most text pages) is stored as a greyscale JPEG, half the encoding
// work and a smaller file for the same look.
bool isColourless(const QImage &image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        if (colourBitsOfRow(reinterpret_cast<const quint32 *>(image.constScanLine(y)), width) != 0)
            return false;
    }
    return true;
}

// An image in a layout TurboJPEG reads directly, with its pixel format.
struct EncoderInput
{
    QImage image;
    int pixelFormat = TJPF_UNKNOWN;
};

EncoderInput encoderInput(const QImage &image)
{
    constexpr bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    constexpr int rgb32Format = littleEndian ? TJPF_BGRX : TJPF_XRGB;
    if (image.hasAlphaChannel())
        return {compositedOnWhite(image), rgb32Format};
    switch (image.format()) {
    case QImage::Format_RGB32:
        return {image, rgb32Format};
    case QImage::Format_RGB888:
        return {image, TJPF_RGB};
    case QImage::Format_RGBX8888:
        return {image, TJPF_RGBX};
    case QImage::Format_Grayscale8:
        return {image, TJPF_GRAY};
    default:
        return {image.convertToFormat(QImage::Format_RGB32), rgb32Format};
    }
}

} // namespace

QByteArray JpegEncoder::encode(const QImage &image, int quality, Scan scan)
{
    if (image.isNull())
        return {};
    const EncoderInput input = encoderInput(image);
    const int clampedQuality = qBound(1, quality, 100);
    const bool colourless =
        input.pixelFormat == TJPF_GRAY || (input.image.depth() == 32 && isColourless(input.image));
    const int subsampling = colourless                            ? TJSAMP_GRAY
                            : clampedQuality < kFullChromaQuality ? TJSAMP_420
                                                                  : TJSAMP_444;

    const Compressor compressor(tjInitCompress());
    if (!compressor) {
        qWarning("JPEG encoder could not start: %s", tjGetErrorStr2(nullptr));
        return {};
    }
    unsigned char *jpegData = nullptr;
    unsigned long jpegSize = 0;
    const int status = tjCompress2(compressor.get(), input.image.constBits(), input.image.width(),
                                   int(input.image.bytesPerLine()), input.image.height(),
                                   input.pixelFormat, &jpegData, &jpegSize, subsampling,
                                   clampedQuality, scan == Scan::Progressive ? TJFLAG_PROGRESSIVE : 0);
    const std::unique_ptr<unsigned char, JpegBufferDeleter> ownedJpeg(jpegData);
    if (status != 0) {
        qWarning("JPEG encoding failed: %s", tjGetErrorStr2(compressor.get()));
        return {};
    }
    return QByteArray(reinterpret_cast<const char *>(jpegData), qsizetype(jpegSize));
}

bool JpegEncoder::encodeToFile(const QImage &image, const QString &path, int quality)
{
    const QByteArray jpeg = encode(image, quality);
    if (jpeg.isEmpty())
        return false;
    return AtomicFile::write(path, jpeg);
}
