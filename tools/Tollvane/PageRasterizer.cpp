#include "PageRasterizer.h"

#include <QImageReader>

#include <poppler-qt6.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPointsPerInch = 72.0;

// A side scaled to whole pixels, never 0 and never past the box.
int scaledSide(double side, double scale, int box)
{
    return std::clamp(static_cast<int>(std::lround(side * scale)), 1, box);
}
} // namespace

QImage PageRasterizer::renderPdfPage(Poppler::Document &document, int page, int box)
{
    if (page < 1 || page > document.numPages())
        return {};
    const std::unique_ptr<Poppler::Page> pdfPage = document.page(page - 1);
    if (!pdfPage)
        return {};
    // The crop box as the page shows, in points.
    const QSizeF size = pdfPage->pageSizeF();
    const double longer = std::max(size.width(), size.height());
    if (longer <= 0)
        return {};
    const double scale = box / longer;
    const int width = scaledSide(size.width(), scale, box);
    const int height = scaledSide(size.height(), scale, box);
    const double dpi = kPointsPerInch * scale;
    return pdfPage->renderToImage(dpi, dpi, 0, 0, width, height);
}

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
