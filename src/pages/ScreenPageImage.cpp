#include "pages/ScreenPageImage.h"

#include "core/JpegDecoder.h"
#include "core/JpegEncoder.h"

#include <QFile>
#include <QImage>
#include <QImageIOHandler>
#include <QImageReader>

namespace {
constexpr int kWhole = 8;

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

int ScreenPageImage::eighthsFor(const QSize &pageSize)
{
    if (pageSize.isEmpty() || qMax(pageSize.width(), pageSize.height()) <= kLargestKept)
        return kWhole;
    int eighths = kWhole - 1;
    while (eighths > 1) {
        const QSize scaled = JpegDecoder::scaledSize(pageSize, eighths);
        if (qMax(scaled.width(), scaled.height()) <= kLongSide)
            break;
        --eighths;
    }
    return eighths;
}

QSize ScreenPageImage::sizeFor(const QSize &pageSize)
{
    const int eighths = eighthsFor(pageSize);
    return eighths == kWhole ? pageSize : JpegDecoder::scaledSize(pageSize, eighths);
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
    // A JPEG that needs no turning is brought down while it is decoded.
    if (reader.format() == "jpeg" && reader.transformation() == QImageIOHandler::TransformationNone) {
        QFile file(path);
        const QByteArray copy = file.open(QIODevice::ReadOnly) ? fromJpeg(file.readAll(), size) : QByteArray();
        if (!copy.isEmpty())
            return copy;
    }
    return fromImage(reader.read());
}

QByteArray ScreenPageImage::fromJpeg(const QByteArray &jpeg, const QSize &size)
{
    const QImage image = JpegDecoder::decode(jpeg, eighthsFor(size));
    if (image.isNull())
        return {};
    return JpegEncoder::encode(image, kQuality, JpegEncoder::Scan::Progressive);
}

QByteArray ScreenPageImage::fromImage(const QImage &page)
{
    if (page.isNull())
        return {};
    const QSize target = sizeFor(page.size());
    return JpegEncoder::encode(target == page.size()
                                   ? page
                                   : page.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                               kQuality, JpegEncoder::Scan::Progressive);
}
