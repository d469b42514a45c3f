#include "core/HalvedImage.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The mean of four pixels, each of the four bytes on its own, rounded to
// nearest: two bytes at a time in 16-bit lanes, where the sums fit.
quint32 meanOf(quint32 a, quint32 b, quint32 c, quint32 d)
{
    constexpr quint32 kLanes = 0x00FF00FFu;
    constexpr quint32 kHalf = 0x00020002u;
    const quint32 even = (a & kLanes) + (b & kLanes) + (c & kLanes) + (d & kLanes) + kHalf;
    const quint32 odd = ((a >> 8) & kLanes) + ((b >> 8) & kLanes) + ((c >> 8) & kLanes) + ((d >> 8) & kLanes) + kHalf;
    return ((even >> 2) & kLanes) | (((odd >> 2) & kLanes) << 8);
}

// One output row from the rows above and below (the same row at an odd
// last row). Two output pixels at a time where the processor allows: the
// compiler does not vectorise this at our optimisation level.
void halveRow(const quint32 *above, const quint32 *below, int width, quint32 *out)
{
    const int fullPairs = width / 2;
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(2);
    for (; x + 2 <= fullPairs; x += 2) {
        const __m128i top = _mm_loadu_si128(reinterpret_cast<const __m128i *>(above + 2 * x));
        const __m128i bottom = _mm_loadu_si128(reinterpret_cast<const __m128i *>(below + 2 * x));
        // Columns summed in 16-bit lanes: pixels 0 and 1, then 2 and 3.
        const __m128i first = _mm_add_epi16(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
        const __m128i second = _mm_add_epi16(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
        // Each pixel added to its right-hand neighbour.
        const __m128i sums = _mm_unpacklo_epi64(_mm_add_epi16(first, _mm_srli_si128(first, 8)),
                                                _mm_add_epi16(second, _mm_srli_si128(second, 8)));
        const __m128i means = _mm_srli_epi16(_mm_add_epi16(sums, half), 2);
        _mm_storel_epi64(reinterpret_cast<__m128i *>(out + x), _mm_packus_epi16(means, zero));
    }
#endif
    for (; x < fullPairs; ++x)
        out[x] = meanOf(above[2 * x], above[2 * x + 1], below[2 * x], below[2 * x + 1]);
    if (width % 2 != 0) {
        const int last = width - 1;
        out[fullPairs] = meanOf(above[last], above[last], below[last], below[last]);
    }
}

} // namespace

QSize HalvedImage::sizeOf(const QSize &size)
{
    return QSize((size.width() + 1) / 2, (size.height() + 1) / 2);
}

QImage HalvedImage::of(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return {};
    QImage halved(sizeOf(image.size()), QImage::Format_RGB32);
    if (halved.isNull())
        return {};
    const int lastRow = image.height() - 1;
    for (int y = 0; y < halved.height(); ++y) {
        const auto *above = reinterpret_cast<const quint32 *>(image.constScanLine(2 * y));
        const auto *below = reinterpret_cast<const quint32 *>(image.constScanLine(qMin(2 * y + 1, lastRow)));
        halveRow(above, below, image.width(), reinterpret_cast<quint32 *>(halved.scanLine(y)));
    }
    return halved;
}
