/*
 * Scales a page image to a fixed longer side and saves it; the variant for files reads the image
 * turned as its header says and hands it on.
 */
#include "pages/ReviewThumbnail.h"

#include "core/ImageUtility.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>

QSizeF ReviewThumbnail::sizeFor(const QSize &picture)
{
    if (picture.isEmpty())
        return {};
    const qreal aspect = qreal(picture.width()) / picture.height();
    return aspect >= 1 ? QSizeF(kSide, kSide / aspect) : QSizeF(aspect * kSide, kSide);
}

QImage ReviewThumbnail::write(const QImage &picture, const QString &path)
{
    // Removed before the null check, so that a picture that could not be read does not leave an
    // older thumbnail standing.
    QFile::remove(path);
    if (picture.isNull())
        return {};
    const QSizeF size = sizeFor(picture.size());
    // Rounded up so that a very narrow picture keeps a pixel: 10000 by 20 gives 90 by 0.18, which
    // becomes 90 by 1.
    const QImage thumbnail
        = ImageUtility::resizeImage(picture, QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))));
    if (!ImageUtility::writeToURL(path, QFileInfo(path).suffix().toLower(), thumbnail, kCompression))
        return {};
    return thumbnail;
}

QImage ReviewThumbnail::writeOfFile(const QString &imagePath, const QString &path)
{
    QImageReader reader(imagePath);
    reader.setAutoTransform(true);
    return write(reader.read(), path);
}
