/*
 * Encodes a page to JPEG, writes it, then writes a thumbnail and the screen copies when a
 * thumbnail box is given.
 */
#include "PageImageWriter.h"

#include "PageRasterizer.h"
#include "core/JpegEncoder.h"
#include "pages/PageFileName.h"
#include "pages/ScreenPageImage.h"
#include "platform/WorkFile.h"

#include <QFile>

namespace {
bool writeFile(const QString &path, const QByteArray &data)
{
    // Empty data counts as a failed write, so no zero-byte file is put in place.
    return !data.isEmpty() && WorkFile::write(path, data, WorkFile::Writeback::StartNow);
}
} // namespace

bool PageImageWriter::write(const QImage &image, const QString &output, int quality, int thumbnailBox)
{
    if (image.isNull())
        return false;
    const QByteArray jpeg = JpegEncoder::encode(image, quality);
    if (!writeFile(output, jpeg))
        return false;
    if (thumbnailBox <= 0)
        return true;
    const QImage thumbnail = PageRasterizer::shrunkToFit(image, thumbnailBox);
    if (!writeFile(PageFileName::thumbnailBeside(output), JpegEncoder::encode(thumbnail, quality))) {
        // The full-size file is already there; taking it back leaves none of the pair.
        QFile::remove(output);
        return false;
    }
    const QMap<ScreenPageImage::Tier, QByteArray> copies = ScreenPageImage::fromDrawnPage(image, jpeg);
    for (auto copy = copies.cbegin(); copy != copies.cend(); ++copy) {
        const QString path = PageFileName::screenCopyBeside(output, copy.key());
        // A failed screen copy does not fail the page. Removing the path also clears a copy left
        // by an earlier run.
        if (!writeFile(path, copy.value()))
            QFile::remove(path);
    }
    return true;
}
