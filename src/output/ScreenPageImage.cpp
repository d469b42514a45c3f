#include "output/ScreenPageImage.h"

#include "core/JpegEncoder.h"

#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

namespace {
QSize orientedSize(const QImageReader &reader)
{
    const QSize stored = reader.size();
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}
} // namespace

QString ScreenPageImage::folderName()
{
    return QStringLiteral("screen");
}

QSize ScreenPageImage::sizeFor(const QSize &pageSize)
{
    if (pageSize.isEmpty() || qMax(pageSize.width(), pageSize.height()) <= kLargestKept)
        return pageSize;
    return pageSize.scaled(kLongSide, kLongSide, Qt::KeepAspectRatio);
}

QSize ScreenPageImage::shownSize(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return orientedSize(reader);
}

bool ScreenPageImage::isScreenSized(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = orientedSize(reader);
    return reader.format() == "jpeg" && size.isValid() && sizeFor(size) == size;
}

QByteArray ScreenPageImage::fromFile(const QString &path)
{
    QImageReader reader(path);
    // The browser turns an image as its header says: the copy is stored turned.
    reader.setAutoTransform(true);
    const QSize size = orientedSize(reader);
    if (!size.isValid())
        return {};
    const QSize target = sizeFor(size);
    // The reader decodes a JPEG at a reduced scale where it can, then smooths
    // it down to the size asked (at a quality of 50 and above); its size is
    // the stored one, before turning.
    reader.setQuality(100);
    if (target != size)
        reader.setScaledSize(reader.transformation().testFlag(QImageIOHandler::TransformationRotate90)
                                 ? target.transposed()
                                 : target);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    return JpegEncoder::encode(image, kQuality, JpegEncoder::Scan::Progressive);
}
