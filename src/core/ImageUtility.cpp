/*
 * Scales, composes and renders pictures and writes them to files. The saving methods, whether they
 * start from a source file, encoded bytes, an image to stretch or a PDF page, end in writeToURL,
 * which hands JPEG to JpegEncoder and other types to Qt's writers. Failure comes back as false or
 * as a null image, and writeToURL turns a null image into false, so steps can be chained without a
 * check between them. The state shared between calls is the quality table, guarded by its mutex.
 */
#include "core/ImageUtility.h"

#include "core/JpegEncoder.h"
#include "platform/WriteFailureWatch.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QSaveFile>

#include <QtMath>

#include <poppler-qt6.h>

#include <array>
#include <memory>
#include <mutex>

namespace {

int percentOf(qreal compression)
{
    // Rounded because 0.29 * 100 comes out just below 29 in floating point and truncation would
    // give 28.
    return qRound(compression * 100);
}

bool isJpegType(const QString &type)
{
    return type.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0
           || type.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0;
}

bool writeWithQt(const QString &path, const QByteArray &format, const QImage &image)
{
    // The comparison is case-sensitive and Qt lists its formats in lower case, which is why
    // writeToURL lowers the type first.
    if (!QImageWriter::supportedImageFormats().contains(format))
        return false;
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        WriteFailureWatch::report(path, file.errorString());
        return false;
    }
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        // The file's own error, such as a full disk, is preferred to the writer's, and the text is
        // taken before cancelWriting touches the file.
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        WriteFailureWatch::report(path, reason);
        return false;
    }
    if (file.commit())
        return true;
    WriteFailureWatch::report(path, file.errorString());
    return false;
}

// Moves the reader to image number `index`; handlers that cannot jump are read
// through image by image.
bool moveToImage(QImageReader &reader, int index)
{
    if (index == 0 || reader.jumpToImage(index))
        return true;
    // For index 2 this reads and drops images 0 and 1, so the caller's next read gives image 2. A
    // null read means the data ended early or is broken.
    for (int skipped = 0; skipped < index; ++skipped) {
        if (reader.read().isNull())
            return false;
    }
    return true;
}

struct QualityLevel
{
    int quality;
    int dpi;
};

class QualityTable
{
public:
    // Returns a copy made under the lock, so its quality and dpi belong to the same entry. Level 5
    // or -1 falls back to entry 0.
    QualityLevel level(int level)
    {
        const std::lock_guard lock(m_mutex);
        return m_levels[level >= 1 && level < int(m_levels.size()) ? level : 0];
    }

    void apply(const QStringList &qualityList)
    {
        // A list that is too short is ignored whole; entries after the fifth are not looked at.
        if (qualityList.size() < int(m_levels.size()))
            return;
        const std::lock_guard lock(m_mutex);
        for (size_t k = 0; k < m_levels.size(); ++k) {
            // "80, 150" gives quality 80 at 150 dpi, as both parts are trimmed; "80" and
            // "80,150,1" have the wrong number of parts and are skipped.
            const QStringList parts = qualityList.at(qsizetype(k)).split(QLatin1Char(','));
            if (parts.size() != 2)
                continue;
            bool qualityOk = false;
            bool dpiOk = false;
            const int quality = parts.at(0).trimmed().toInt(&qualityOk);
            const int dpi = parts.at(1).trimmed().toInt(&dpiOk);
            // A zero or garbled value would make empty page images: keep the level.
            if (qualityOk && dpiOk && quality > 0 && dpi > 0)
                m_levels[k] = {quality, dpi};
        }
    }

private:
    std::mutex m_mutex;
    // Quality and dpi by level, in force until apply replaces an entry.
    std::array<QualityLevel, 5> m_levels{{{97, 216}, {92, 144}, {65, 120}, {45, 72}, {25, 60}}};
};

QualityTable &qualityTable()
{
    // Built at the first call; C++ guarantees that threads arriving together still get one
    // finished table.
    static QualityTable table;
    return table;
}

// Sets the document up for rendering with smooth edges and without paper, so
// that what the page does not paint stays transparent (poppler ignores the
// alpha of a paper colour), and puts the caller's hints back when it goes.
class TransparentRendering
{
public:
    explicit TransparentRendering(Poppler::Document &document)
        : m_document(document)
        , m_hints(document.renderHints())
    {
        for (const Poppler::Document::RenderHint hint : kHints)
            m_document.setRenderHint(hint);
    }
    ~TransparentRendering()
    {
        // Each hint goes back to its saved state, so one that was already on stays on.
        for (const Poppler::Document::RenderHint hint : kHints)
            m_document.setRenderHint(hint, m_hints.testFlag(hint));
    }
    // A copy would put the hints back a second time, possibly in the middle of another rendering.
    TransparentRendering(const TransparentRendering &) = delete;
    TransparentRendering &operator=(const TransparentRendering &) = delete;

private:
    static constexpr Poppler::Document::RenderHint kHints[] = {
        Poppler::Document::IgnorePaperColor, Poppler::Document::Antialiasing,
        Poppler::Document::TextAntialiasing};

    // Must outlive this object, since the destructor still sets hints on it.
    Poppler::Document &m_document;
    // Filled in the initialiser list, before the constructor body changes any hint.
    const Poppler::Document::RenderHints m_hints;
};

} // namespace

QImage ImageUtility::resizeImage(const QImage &image, const QSize &size)
{
    if (image.isNull() || size.isEmpty())
        return {};
    QImage result(size, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Source mode copies the scaled pixels with their alpha instead of blending them over the
    // fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(QPoint(0, 0), size), image);
    return result;
}

bool ImageUtility::scaleAndSaveAsJPEG(const QString &sourcePath, int maxWidth, int maxHeight,
                                      qreal quality, const QString &savePath)
{
    const QImage source(sourcePath);
    if (source.isNull()) {
        qWarning("Could not load '%s'", qUtf8Printable(sourcePath));
        return false;
    }
    if (maxWidth <= 0 || maxHeight <= 0)
        return false;
    const qreal usedQuality = quality <= 0 ? 0.85 : qMin(quality, qreal(1.0));

    const int width = source.width();
    const int height = source.height();
    QSize size = source.size();
    if (width > maxWidth || height > maxHeight) {
        // The side with the larger ratio sets the scale: 4000 x 3000 into 1000 x 1000 has ratios 4
        // and 3 and becomes 1000 x 750. At 5000 x 2 the height comes to int(0.4) = 0, which the
        // step below raises to 1.
        const double widthRatio = double(width) / maxWidth;
        const double heightRatio = double(height) / maxHeight;
        size = widthRatio > heightRatio ? QSize(maxWidth, int(height / widthRatio))
                                        : QSize(int(width / heightRatio), maxHeight);
        // A very thin image would otherwise lose its last row or column.
        size = size.expandedTo(QSize(1, 1));
    }
    const QImage scaled = source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return writeToURL(savePath, QStringLiteral("jpg"), scaled, usedQuality);
}

bool ImageUtility::writeToURL(const QString &path, const QString &type, const QImage &image,
                              qreal compression)
{
    if (path.isEmpty() || image.isNull() || type.isEmpty())
        return false;
    if (isJpegType(type))
        return JpegEncoder::encodeToFile(image, path, percentOf(compression));
    // Lossless writers have no quality; PNG would read one as its zlib level.
    return writeWithQt(path, type.toLower().toLatin1(), image);
}

bool ImageUtility::saveImageToPath(const QString &path, const QString &type,
                                   const QByteArray &imageData, int index, qreal compression)
{
    if (index < 0)
        return false;
    QBuffer buffer;
    buffer.setData(imageData);
    if (!buffer.open(QIODevice::ReadOnly))
        return false;
    QImageReader reader(&buffer);
    if (!moveToImage(reader, index))
        return false;
    // Data that cannot be decoded gives a null image here, which writeToURL refuses.
    const QImage image = reader.read();
    return writeToURL(path, type, image, compression);
}

bool ImageUtility::resizeImageToURL(const QString &path, const QString &type, const QImage &image,
                                    const QSizeF &size, qreal compression)
{
    // An empty size makes resizeImage return a null image, so nothing is written and the result is
    // false.
    const QSize pixels(qCeil(size.width()), qCeil(size.height()));
    return writeToURL(path, type, resizeImage(image, pixels), compression);
}

bool ImageUtility::drawPDF(Poppler::Document &document, int pageIndex, qreal scaleX, qreal scaleY,
                           const QString &path, const QString &type, qreal compression)
{
    if (scaleX <= 0 || scaleY <= 0)
        return false;
    const std::unique_ptr<Poppler::Page> page = document.page(pageIndex);
    if (!page)
        return false;
    // The crop box in points, turned as the page shows.
    const QSizeF points = page->pageSizeF();
    // Truncated, not rounded: 595 x 842 points at scale 1.5 give 892 x 1263 pixels. A scale small
    // enough to leave no pixel is refused below.
    const int width = int(points.width() * scaleX);
    const int height = int(points.height() * scaleY);
    if (width <= 0 || height <= 0)
        return false;

    QImage rendered;
    {
        // Lives for this block alone, so the caller's hints are back before the file is written.
        const TransparentRendering transparent(document);
        // Poppler rounds the page's pixel size; asking for exactly the truncated
        // slice keeps the size predictable.
        rendered = page->renderToImage(72.0 * scaleX, 72.0 * scaleY, 0, 0, width, height);
    }
    return writeToURL(path, type, rendered, compression);
}

int ImageUtility::getImageQualityByLevel(int level)
{
    return qualityTable().level(level).quality;
}

int ImageUtility::getImageDPIByLevel(int level)
{
    return qualityTable().level(level).dpi;
}

void ImageUtility::applyQualityList(const QStringList &qualityList)
{
    qualityTable().apply(qualityList);
}

QImage ImageUtility::reflectedImage(const QImage &image, qreal reflectValue)
{
    if (image.isNull())
        return {};
    // Height of the visible part; the strip itself keeps the image's full size and is clear below
    // it.
    const qreal stripHeight = image.height() * qBound(qreal(0), reflectValue, qreal(1));
    QImage strip(image.size(), QImage::Format_ARGB32_Premultiplied);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    // For a height of 400 and a value of 0.25 the fade runs from half opacity at row 0 to clear at
    // row 100.
    QLinearGradient fade(0, 0, 0, stripHeight);
    fade.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.5));
    fade.setColorAt(1, Qt::transparent);
    painter.fillRect(QRectF(0, 0, image.width(), stripHeight), fade);
    // The mirrored image shows only where the fade is, and only as opaque.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // Flipped vertically, so the image's bottom row comes first and meets the original when the
    // strip is placed below it.
    painter.drawImage(0, 0, image.mirrored(false, true));
    return strip;
}

QImage ImageUtility::addReflectImage(const QImage &image, qreal reflectValue)
{
    if (image.isNull())
        return {};
    const qreal value = qBound(qreal(0), reflectValue, qreal(1));
    // A height of 301 with a value of 0.5 adds 151 rows.
    const int stripHeight = qRound(image.height() * value);
    QImage result(image.width(), image.height() + stripHeight, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // The strip is as tall as the whole image; what reaches past the result's lower edge is
    // clipped.
    painter.drawImage(0, image.height(), reflectedImage(image, value));
    painter.drawImage(0, 0, image);
    return result;
}

QImage ImageUtility::combineImage(const QImage &base, const QImage &overlay, const QPointF &point)
{
    if (base.isNull())
        return {};
    // Even if the base already has this format and shares its pixels, painting detaches the
    // result, so the caller's image does not change.
    QImage result = base.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&result);
    // Parts of the overlay outside the base are clipped; the result keeps the base's size.
    painter.drawImage(point, overlay);
    return result;
}
