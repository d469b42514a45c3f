/*
 * Replaces the target with a PNG of the source image, shrunk if needed.
 */
#include "output/BookCoverShot.h"

#include "core/ImageUtility.h"

#include <QFile>
#include <QImage>

bool BookCoverShot::write(const QString &source, const QString &target)
{
    QFile::remove(target);
    QImage image(source);
    if (image.isNull())
        return false;
    // Never enlarges: 600 by 400 becomes 180 by 120, 100 by 80 stays.
    if (image.width() > box || image.height() > box)
        image = image.scaled(box, box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ImageUtility::writeToURL(target, QStringLiteral("png"), image, 0.8);
}
