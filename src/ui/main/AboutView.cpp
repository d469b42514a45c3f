/*
 * Draws a picture centred in the view and works out which pixels it covers, so that a window can
 * take its shape. The size is settled once in the constructor and both painting and shape place
 * the picture through pictureRect(), which keeps them in line. Painting uses an image cached for
 * the current pixel density, while the shape is read afresh at the picture's own size. When the
 * picture cannot be read, both fall back to the same rounded card.
 */
#include "ui/main/AboutView.h"

#include "platform/AppPaths.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace {
// The card drawn when the picture is missing.
constexpr QSize kFallbackSize(440, 280);
constexpr qreal kFallbackRadius = 16;

QImage readPicture(const QString &path, const QSize &size)
{
    QImageReader reader(path);
    // An invalid size leaves the picture at its own size; a failed read returns a null image,
    // which the callers test for.
    if (size.isValid())
        reader.setScaledSize(size);
    return reader.read();
}
} // namespace

AboutView::AboutView(QWidget *parent)
    : AboutView(defaultPicturePath(), parent)
{
}

AboutView::AboutView(const QString &picturePath, QWidget *parent)
    : QWidget(parent)
    , m_picturePath(picturePath)
{
    // Only the size is asked for here; it is invalid when the file is missing or unreadable, and
    // the card's size then takes over.
    const QSize own = QImageReader(m_picturePath).size();
    m_pictureSize = own.isValid() ? own : kFallbackSize;
}

QString AboutView::defaultPicturePath()
{
    return AppPaths::resourcePath(QStringLiteral("images/about.svg"));
}

QSize AboutView::pictureSize() const
{
    return m_pictureSize;
}

QSize AboutView::sizeHint() const
{
    return m_pictureSize;
}

QRect AboutView::pictureRect(const QSize &bounds, const QSize &picture)
{
    // With bounds of 500 x 300 and a picture of 440 x 280 the corner is (250 - 220, 150 - 140) =
    // (30, 10). A picture larger than the bounds gets a negative corner and sticks out evenly.
    return QRect(QPoint(bounds.width() / 2 - picture.width() / 2, bounds.height() / 2 - picture.height() / 2), picture);
}

QRegion AboutView::opaqueRegion(const QImage &image)
{
    // One 32-bit format lets each row be read as QRgb, whatever format the image came in.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QRegion region;
    for (int y = 0; y < argb.height(); ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        int x = 0;
        while (x < argb.width()) {
            // Each turn skips a transparent run, then measures an opaque one. Alphas 0, 255, 128,
            // 0, 9 give rectangles at x = 1 with width 2 and at x = 4 with width 1.
            while (x < argb.width() && qAlpha(row[x]) == 0)
                ++x;
            const int start = x;
            while (x < argb.width() && qAlpha(row[x]) != 0)
                ++x;
            // A row that ends in transparent pixels leaves an empty last run, which adds nothing.
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

QRegion AboutView::pictureShape(const QSize &bounds) const
{
    const QRect place = pictureRect(bounds, m_pictureSize);
    const QImage picture = readPicture(m_picturePath, m_pictureSize);
    if (picture.isNull()) {
        QPainterPath card;
        card.addRoundedRect(QRectF(place), kFallbackRadius, kFallbackRadius);
        return QRegion(card.toFillPolygon().toPolygon());
    }
    // The region was measured from the image's own corner, so it is moved to where the picture is
    // drawn.
    return opaqueRegion(picture).translated(place.topLeft());
}

const QImage &AboutView::pictureAtDensity(qreal ratio)
{
    // The ratio starts at 0, so the first call always reads. A failed read is remembered too and
    // not tried again until the density changes.
    if (!qFuzzyCompare(m_pictureRatio, ratio)) {
        // Read at the screen's density, so the drawing stays sharp.
        m_picture = readPicture(m_picturePath, m_pictureSize * ratio);
        // Marks the enlarged image as dense: at 1.5 a 440 x 280 picture is read as 660 x 420
        // pixels but still counts as 440 x 280 units.
        m_picture.setDevicePixelRatio(ratio);
        m_pictureRatio = ratio;
    }
    return m_picture;
}

void AboutView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawImage(painter);
}

void AboutView::drawImage(QPainter &painter)
{
    const QRect place = pictureRect(size(), m_pictureSize);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QImage &picture = pictureAtDensity(devicePixelRatioF());
    if (!picture.isNull()) {
        painter.drawImage(place, picture);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Mid), 2));
    painter.setBrush(palette().color(QPalette::Window));
    // The 2-unit pen straddles the outline, so an inset of 1 keeps the whole line inside the card.
    painter.drawRoundedRect(QRectF(place).adjusted(1, 1, -1, -1), kFallbackRadius, kFallbackRadius);
}
