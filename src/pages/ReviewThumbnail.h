#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>

// The small picture of a page image in the review of page images: 90 pixels
// on its longer side, proportions kept.
class ReviewThumbnail
{
public:
    static constexpr qreal kSide = 90;
    static constexpr qreal kCompression = 0.97;

    // 90 by 90 / a for a picture with a = width / height >= 1, else a * 90 by 90.
    static QSizeF sizeFor(const QSize &picture);
    // Writes the thumbnail of `picture` to `path`, in the type its extension
    // names, and returns it; a null image (and no file) when the picture is
    // null or the file cannot be written.
    static QImage write(const QImage &picture, const QString &path);
    // write() of the image file `imagePath`; a file that cannot be read
    // leaves no thumbnail (an older one is removed).
    static QImage writeOfFile(const QString &imagePath, const QString &path);
};
