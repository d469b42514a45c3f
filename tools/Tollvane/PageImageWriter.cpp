#include "PageImageWriter.h"

#include "PageRasterizer.h"
#include "core/JpegEncoder.h"
#include "pages/PageFileName.h"

#include <QFile>
#include <QCoreApplication>

#include <cstdio>

bool PageImageWriter::write(const QImage &image, const QString &output, int quality, int thumbnailBox)
{
    if (image.isNull() || !writeFile(output, JpegEncoder::encode(image, quality)))
        return false;
    if (thumbnailBox <= 0)
        return true;
    const QImage thumbnail = PageRasterizer::shrunkToFit(image, thumbnailBox);
    if (writeFile(PageFileName::thumbnailBeside(output), JpegEncoder::encode(thumbnail, quality)))
        return true;
    QFile::remove(output);
    return false;
}

bool PageImageWriter::writeFile(const QString &path, const QByteArray &data)
{
    if (data.isEmpty())
        return false;
    // Named after this process, so tools writing side by side never share it;
    // made with the usual permissions, as the book writer copies page files on.
    QFile file(path + QStringLiteral(".part%1").arg(QCoreApplication::applicationPid()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    // POSIX rename replaces an existing target in one step; QFile::rename would refuse it.
    if (written
        && std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    file.remove();
    return false;
}
