#pragma once

#include <QImage>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>

namespace Poppler {
class Document;
}

// Image operations shared by the importers, dialogs and the page renderer:
// resizing, writing images and PDF pages to files, reflections, overlays, and
// the process-wide table that maps an import quality level to a JPEG quality
// and a rendering resolution. Compressions are 0..1; types are file-name
// extensions ("jpg", "png", ...).
class ImageUtility
{
public:
    // The whole image stretched into a new image of that size (aspect not kept).
    static QImage resizeImage(const QImage &image, const QSize &size);

    // Loads the source file, fits it inside maxWidth x maxHeight (aspect kept,
    // never enlarged) and writes it as JPEG. A quality of 0 or less means 0.85;
    // above 1 means 1.0.
    static bool scaleAndSaveAsJPEG(const QString &sourcePath, int maxWidth, int maxHeight,
                                   qreal quality, const QString &savePath);

    // Writes the image as the type; JPEG goes through JpegEncoder, other types
    // through Qt's image writers with their alpha kept. Atomic.
    static bool writeToURL(const QString &path, const QString &type, const QImage &image,
                           qreal compression);

    // Writes image number `index` of the encoded image data (a file's bytes).
    static bool saveImageToPath(const QString &path, const QString &type,
                                const QByteArray &imageData, int index, qreal compression);

    // Stretches the image to the size (rounded up to whole pixels) over a
    // transparent background and writes it.
    static bool resizeImageToURL(const QString &path, const QString &type, const QImage &image,
                                 const QSizeF &size, qreal compression);

    // Renders a page at 72 * scale DPI, as many pixels as crop box * scale
    // truncated, with everything the page does not paint left transparent.
    // The document's render hints are restored afterwards; do not render the
    // same document from another thread meanwhile.
    static bool drawPDF(Poppler::Document &document, int pageIndex, qreal scaleX, qreal scaleY,
                        const QString &path, const QString &type, qreal compression);

    // The quality table. Levels outside 1..4 read level 0.
    static int getImageQualityByLevel(int level);
    static int getImageDPIByLevel(int level);
    // Applies the preferences' quality list: with at least five entries, entry
    // k of the form "quality,dpi" (two positive whole numbers) replaces level k;
    // any other entry leaves its level as it was. Thread-safe.
    static void applyQualityList(const QStringList &qualityList);

    // The reflection strip: the image mirrored upside down, shown only in the
    // top `reflectValue` of the height and fading from half opacity to clear.
    static QImage reflectedImage(const QImage &image, qreal reflectValue);
    // The image with its reflection strip below it.
    static QImage addReflectImage(const QImage &image, qreal reflectValue);
    // A copy of the base with the overlay drawn over it, its top-left at the point.
    static QImage combineImage(const QImage &base, const QImage &overlay, const QPointF &point);
};
