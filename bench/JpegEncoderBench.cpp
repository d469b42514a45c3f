/*
 * Times two JPEG encoders on the same synthetic page, so that speed and output size can be
 * compared. pageImage() paints one page in a given pixel format before the timed loop starts, and
 * the benchmarks then encode it over and over at the same quality, one through JpegEncoder and the
 * other through QImage::save(). Each is registered for an RGB32 page and a premultiplied ARGB32
 * page, and reports the encoded size as a counter beside the time.
 */
#include "core/JpegEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPageWidth = 1500;
constexpr int kPageHeight = 2000;
constexpr int kQuality = 85;

// A page-like picture: white paper, dark "text lines", a photo-like gradient box.
QImage pageImage(QImage::Format format)
{
    QImage page(kPageWidth, kPageHeight, format);
    page.fill(Qt::white);
    QPainter painter(&page);
    for (int line = 0; line < 60; ++line) {
        const int y = 120 + line * 28;
        for (int word = 0; word < 14; ++word)
            painter.fillRect(100 + word * 92, y, 40 + (line * 7 + word * 13) % 45, 14, QColor(30, 30, 30));
    }
    QLinearGradient photo(200, 1850 - 700, 1300, 1850);
    photo.setColorAt(0, QColor(20, 90, 160));
    photo.setColorAt(0.5, QColor(230, 180, 40));
    photo.setColorAt(1, QColor(40, 140, 60));
    // Painted last because the text lines run down to y 1772, and this box has to cover those
    // below y 1150.
    painter.fillRect(200, 1150, 1100, 700, photo);
    return page;
}

void encodeWithJpegEncoder(benchmark::State &state, QImage::Format format)
{
    const QImage page = pageImage(format);
    for (auto _ : state) {
        const QByteArray jpeg = JpegEncoder::encode(page, kQuality);
        benchmark::DoNotOptimize(jpeg.constData());
        state.counters["bytes"] = double(jpeg.size());
    }
}

void encodeWithQImageSave(benchmark::State &state, QImage::Format format)
{
    const QImage page = pageImage(format);
    for (auto _ : state) {
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        page.save(&buffer, "JPG", kQuality);
        benchmark::DoNotOptimize(jpeg.constData());
        state.counters["bytes"] = double(jpeg.size());
    }
}

} // namespace

BENCHMARK_CAPTURE(encodeWithJpegEncoder, OpaquePage, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeWithQImageSave, OpaquePage, QImage::Format_RGB32)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeWithJpegEncoder, TransparentPage, QImage::Format_ARGB32_Premultiplied)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(encodeWithQImageSave, TransparentPage, QImage::Format_ARGB32_Premultiplied)
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
