#include "core/FiveEighthsImage.h"

#include <QList>
#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>

namespace {

// Five eighths of `length`, rounded up.
int fiveEighthsOf(int length)
{
    return (length * 5 + 7) / 8;
}

// The mean of two pixels, each byte on its own, rounded up or down: four
// bytes at once.
quint32 meanUp(quint32 a, quint32 b)
{
    return (a | b) - (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

quint32 meanDown(quint32 a, quint32 b)
{
    return (a & b) + (((a ^ b) >> 1) & 0x7F7F7F7Fu);
}

struct PixelMean
{
    quint32 operator()(quint32 a, quint32 b) const { return meanUp(a, b); }
    quint32 down(quint32 a, quint32 b) const { return meanDown(a, b); }
};

// Eight values a..h brought down to five, each the mean of the stretch of
// 1.6 it stands for (weights in sixteenths: 10 6 | 4 10 2 | 8 8 | 2 10 4 |
// 6 10), built from means of two: the weights come out exact. The inner
// means round up and the last one down, so the roundings mostly cancel.
template <typename Value, typename Mean>
Q_ALWAYS_INLINE void fiveOfEight(const Value *in, Value *out, Mean meanOf)
{
    const Value ab = meanOf(in[0], in[1]);
    out[0] = meanOf.down(ab, meanOf(in[0], ab));
    out[1] = meanOf.down(meanOf(in[1], in[2]), meanOf(in[2], meanOf(in[2], in[3])));
    out[2] = meanOf(in[3], in[4]);
    out[3] = meanOf.down(meanOf(in[5], in[6]), meanOf(in[5], meanOf(in[4], in[5])));
    const Value gh = meanOf(in[6], in[7]);
    out[4] = meanOf.down(gh, meanOf(in[7], gh));
}

#if defined(__SSE2__)
// Four 4-pixel registers turned so that register i holds pixel i of each.
void transpose(__m128i &a, __m128i &b, __m128i &c, __m128i &d)
{
    const __m128i ab01 = _mm_unpacklo_epi32(a, b);
    const __m128i ab23 = _mm_unpackhi_epi32(a, b);
    const __m128i cd01 = _mm_unpacklo_epi32(c, d);
    const __m128i cd23 = _mm_unpackhi_epi32(c, d);
    a = _mm_unpacklo_epi64(ab01, cd01);
    b = _mm_unpackhi_epi64(ab01, cd01);
    c = _mm_unpacklo_epi64(ab23, cd23);
    d = _mm_unpackhi_epi64(ab23, cd23);
}

struct VectorMean
{
    __m128i operator()(__m128i a, __m128i b) const { return _mm_avg_epu8(a, b); }
    __m128i down(__m128i a, __m128i b) const
    {
        const __m128i all = _mm_set1_epi8(char(0xFF));
        return _mm_xor_si128(_mm_avg_epu8(_mm_xor_si128(a, all), _mm_xor_si128(b, all)), all);
    }
};

// Four groups of eight pixels at once: turned so that each register holds
// the same pixel of the four groups, brought down, and turned back. (Spelt
// out: the compiler keeps loops over registers in memory.)
void shrinkFourGroups(const quint32 *in, quint32 *out)
{
    const auto load = [in](int at) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + at)); };
    // Pixels 0-3 of each group, then pixels 4-7.
    __m128i first[4] = {load(0), load(8), load(16), load(24)};
    __m128i second[4] = {load(4), load(12), load(20), load(28)};
    transpose(first[0], first[1], first[2], first[3]);
    transpose(second[0], second[1], second[2], second[3]);
    const __m128i byPixel[8] = {first[0], first[1], first[2], first[3], second[0], second[1], second[2], second[3]};
    __m128i down[5];
    fiveOfEight(byPixel, down, VectorMean());
    alignas(16) quint32 last[4];
    _mm_store_si128(reinterpret_cast<__m128i *>(last), down[4]);
    transpose(down[0], down[1], down[2], down[3]);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), down[0]);
    out[4] = last[0];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 5), down[1]);
    out[9] = last[1];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 10), down[2]);
    out[14] = last[2];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 15), down[3]);
    out[19] = last[3];
}
#endif

// Eight rows brought down to five rows of the same width.
void shrinkRows(const quint32 *const rows[8], int width, quint32 *const out[5])
{
    int x = 0;
#if defined(__SSE2__)
    const auto load = [&x](const quint32 *row) { return _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x)); };
    const auto store = [&x](quint32 *row, __m128i pixels) { _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), pixels); };
    for (; x + 4 <= width; x += 4) {
        const __m128i in[8] = {load(rows[0]), load(rows[1]), load(rows[2]), load(rows[3]),
                               load(rows[4]), load(rows[5]), load(rows[6]), load(rows[7])};
        __m128i down[5];
        fiveOfEight(in, down, VectorMean());
        store(out[0], down[0]);
        store(out[1], down[1]);
        store(out[2], down[2]);
        store(out[3], down[3]);
        store(out[4], down[4]);
    }
#endif
    for (; x < width; ++x) {
        quint32 in[8];
        for (int i = 0; i < 8; ++i)
            in[i] = rows[i][x];
        quint32 down[5];
        fiveOfEight(in, down, PixelMean());
        for (int i = 0; i < 5; ++i)
            out[i][x] = down[i];
    }
}

// One row of pixels brought down across.
void shrinkRow(const quint32 *in, int width, quint32 *out)
{
    const int outWidth = fiveEighthsOf(width);
    int x = 0;
    int o = 0;
#if defined(__SSE2__)
    for (; x + 32 <= width && o + 20 <= outWidth; x += 32, o += 20)
        shrinkFourGroups(in + x, out + o);
#endif
    quint32 group[8];
    for (; o < outWidth; x += 8, o += 5) {
        const quint32 *source = in + x;
        if (x + 8 > width) {
            for (int i = 0; i < 8; ++i)
                group[i] = in[std::min(x + i, width - 1)];
            source = group;
        }
        quint32 down[5];
        fiveOfEight(source, down, PixelMean());
        std::copy_n(down, std::min(5, outWidth - o), out + o);
    }
}

} // namespace

QSize FiveEighthsImage::sizeOf(const QSize &size)
{
    return QSize(fiveEighthsOf(size.width()), fiveEighthsOf(size.height()));
}

QImage FiveEighthsImage::of(const QImage &image)
{
    if (image.isNull() || image.format() != QImage::Format_RGB32)
        return {};
    QImage shrunk(sizeOf(image.size()), QImage::Format_RGB32);
    if (shrunk.isNull())
        return {};
    const int lastRow = image.height() - 1;
    // Five rows brought down, then across.
    QList<quint32> downRows(qsizetype(image.width()) * 5);
    quint32 *const down[5] = {downRows.data(), downRows.data() + image.width(), downRows.data() + 2 * image.width(),
                              downRows.data() + 3 * image.width(), downRows.data() + 4 * image.width()};
    for (int y = 0, o = 0; o < shrunk.height(); y += 8, o += 5) {
        const quint32 *rows[8];
        for (int i = 0; i < 8; ++i)
            rows[i] = reinterpret_cast<const quint32 *>(image.constScanLine(std::min(y + i, lastRow)));
        const int count = std::min(5, shrunk.height() - o);
        shrinkRows(rows, image.width(), down);
        for (int i = 0; i < count; ++i)
            shrinkRow(down[i], image.width(), reinterpret_cast<quint32 *>(shrunk.scanLine(o + i)));
    }
    return shrunk;
}
