/*
 * Reads icon directories and builds icon data from bitmaps. A picture passes through
 * bmpFromImage(), which writes exactly the BMP layout iconFromBmp() accepts, and iconImageOf()
 * then strips the directory off again. The static builders keep no state; parsing replaces the
 * stored image list and the reason for failure.
 */
#include "output/WindowsIcons.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

namespace {

constexpr int kDirectorySize = 6;
constexpr int kEntrySize = 16;
constexpr quint32 kBitmapHeaderSize = 40;
constexpr int kBmpFileHeaderSize = 14;

// No bounds check here or in the 32-bit reader: the caller must first make sure the bytes lie
// within the data.
quint16 windowsIconsU16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 windowsIconsU32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

// Written low byte first whatever the host's byte order, as both file formats require.
void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void windowsIconsPut32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void windowsIconsSetWhy(QString *why, const QString &text)
{
    if (why)
        *why = text;
}

// The directory and its one entry; the entry's sizes come from the header.
QByteArray oneImageDirectory(const QByteArray &header, quint32 imageSize)
{
    QByteArray out;
    // Reserved word 0, type 1 for an icon, and a count of one image.
    put16(out, 0);
    put16(out, 1);
    put16(out, 1);
    const qint32 width = qint32(windowsIconsU32(header, 4));
    // Wide enough that the most negative height of a hostile header has a size.
    const qint64 height = qint32(windowsIconsU32(header, 8));
    // Only the low byte is kept: 48 stays 48, while 256 becomes 0, which icon readers take as 256.
    out.append(char(width & 0xFF));
    // The header's height counts the mask rows too, so 96 there gives 48 here.
    out.append(char((qAbs(height) / 2) & 0xFF));
    out.append(char(windowsIconsU32(header, 32) & 0xFF));
    out.append('\0');
    put16(out, windowsIconsU16(header, 12));
    put16(out, windowsIconsU16(header, 14));
    windowsIconsPut32(out, imageSize);
    // The image follows directly on the directory and its one entry, at 6 + 16 = 22.
    windowsIconsPut32(out, kDirectorySize + kEntrySize);
    return out;
}

} // namespace

bool WindowsIcons::parseIcoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // Drops the images of an earlier parse, so a failed open does not leave them looking
        // current.
        m_images.clear();
        m_why = QStringLiteral("The ico file isn't found!");
        return false;
    }
    return parseIcoData(file.readAll());
}

bool WindowsIcons::parseIcoData(const QByteArray &data)
{
    m_images.clear();
    m_why.clear();
    if (data.size() < kDirectorySize || windowsIconsU16(data, 0) != 0 || windowsIconsU16(data, 2) != 1) {
        m_why = QStringLiteral("This is not a ico file!");
        return false;
    }
    const int count = windowsIconsU16(data, 4);
    // The whole directory must fit before an entry is read: three entries need 6 + 3 * 16 = 54
    // bytes.
    if (qint64(kDirectorySize) + qint64(count) * kEntrySize > data.size()) {
        m_why = QStringLiteral("The icon directory reaches beyond the file");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        const qsizetype at = kDirectorySize + qsizetype(i) * kEntrySize;
        Image image;
        // The cast matters where char is signed: a byte of 200 would otherwise come out negative.
        image.width = quint8(data.at(at)) == 0 ? 256 : quint8(data.at(at));
        image.height = quint8(data.at(at + 1)) == 0 ? 256 : quint8(data.at(at + 1));
        image.bitCount = windowsIconsU16(data, at + 6);
        image.fileSize = windowsIconsU32(data, at + 8);
        image.fileOffset = windowsIconsU32(data, at + 12);
        // Added in 64 bits, so a large offset plus size cannot wrap round and pass. One bad entry
        // discards the images already collected.
        if (image.fileSize == 0 || quint64(image.fileOffset) + image.fileSize > quint64(data.size())) {
            m_images.clear();
            m_why = QStringLiteral("Data offset out of range");
            return false;
        }
        m_images.append(image);
    }
    return true;
}

QByteArray WindowsIcons::oneImageIcon(const QByteArray &source, quint32 offset, quint32 size, QString *why)
{
    if (quint64(offset) + size > quint64(source.size())) {
        windowsIconsSetWhy(why, QStringLiteral("Data offset out of range"));
        return {};
    }
    if (size == 0) {
        windowsIconsSetWhy(why, QStringLiteral("This is a empty file!"));
        return {};
    }
    // The size is tested first, so the four bytes read next lie within the image. A PNG-compressed
    // icon image is refused here, as it does not start with a 40-byte header's size.
    if (size < kBitmapHeaderSize || windowsIconsU32(source, offset) != kBitmapHeaderSize) {
        windowsIconsSetWhy(why, QStringLiteral("The icon image has no bitmap header"));
        return {};
    }
    const QByteArray image = source.mid(offset, size);
    return oneImageDirectory(image.left(kBitmapHeaderSize), size) + image;
}

QByteArray WindowsIcons::iconFromBmp(const QByteArray &bmp, QString *why)
{
    // 14 + 40 = 54, where the pixels must start.
    const qsizetype pixelStart = kBmpFileHeaderSize + kBitmapHeaderSize;
    if (bmp.size() < pixelStart || !bmp.startsWith("BM")) {
        windowsIconsSetWhy(why, QStringLiteral("This is not a BMP file"));
        return {};
    }
    // The length recorded in the file must equal the bytes given, so both a truncated file and one
    // with trailing bytes are refused.
    if (windowsIconsU32(bmp, 2) != quint32(bmp.size())) {
        windowsIconsSetWhy(why, QStringLiteral("the BMP file was destroyed!"));
        return {};
    }
    QByteArray header = bmp.mid(kBmpFileHeaderSize, kBitmapHeaderSize);
    if (windowsIconsU32(header, 0) != kBitmapHeaderSize || windowsIconsU32(bmp, 10) != quint32(pixelStart)) {
        windowsIconsSetWhy(why, QStringLiteral("Only BMP files with a 40-byte header and no colour table are read"));
        return {};
    }
    // Widened before qAbs(), because the lowest 32-bit value has no positive counterpart in 32
    // bits.
    const qint64 width = qAbs(qint64(qint32(windowsIconsU32(header, 4))));
    const qint64 height = qAbs(qint64(qint32(windowsIconsU32(header, 8))));
    // The mask has one bit per pixel, with rows padded to 32 bits: a width of 48 takes (48 + 31) /
    // 32 * 4 = 8 bytes a row, so 48 rows take 384. Even the largest 32-bit sizes fit this 64-bit
    // product, so it may precede the range check.
    const qint64 maskBytes = (width + 31) / 32 * 4 * height;
    if (width == 0 || height == 0 || width > 4096 || height > 4096) {
        windowsIconsSetWhy(why, QStringLiteral("The BMP file's size is outside what an icon holds"));
        return {};
    }
    qToLittleEndian(qint32(width), header.data() + 4);
    // Doubled to count the mask rows added below; oneImageDirectory() halves it again for the
    // entry.
    qToLittleEndian(qint32(2 * height), header.data() + 8);
    const QByteArray pixels = bmp.mid(pixelStart);
    // A zero mask bit leaves its pixel to be drawn, so transparency comes from the alpha bytes
    // alone.
    const QByteArray image = header + pixels + QByteArray(maskBytes, '\0');
    return oneImageDirectory(header, quint32(image.size())) + image;
}

QByteArray WindowsIcons::bmpFromImage(const QImage &image)
{
    // This format holds each pixel as an unpremultiplied QRgb, which the row cast below relies on.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QByteArray pixels;
    pixels.reserve(qsizetype(argb.width()) * argb.height() * 4);
    // Bottom-up rows of blue, green, red, alpha.
    for (int y = argb.height() - 1; y >= 0; --y) {
        const auto *row = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // Four bytes a pixel keep every row a multiple of four long, so no row padding is
            // needed.
            pixels.append(char(qBlue(row[x])));
            pixels.append(char(qGreen(row[x])));
            pixels.append(char(qRed(row[x])));
            pixels.append(char(qAlpha(row[x])));
        }
    }
    QByteArray out("BM");
    // The total that iconFromBmp() compares with the real length: 48 by 48 gives 54 + 9216 = 9270.
    windowsIconsPut32(out, quint32(kBmpFileHeaderSize + kBitmapHeaderSize + pixels.size()));
    windowsIconsPut32(out, 0);
    windowsIconsPut32(out, kBmpFileHeaderSize + kBitmapHeaderSize);
    windowsIconsPut32(out, kBitmapHeaderSize);
    windowsIconsPut32(out, quint32(argb.width()));
    // A positive height tells readers that the rows run bottom-up.
    windowsIconsPut32(out, quint32(argb.height()));
    put16(out, 1);
    put16(out, 32);
    windowsIconsPut32(out, 0);
    windowsIconsPut32(out, quint32(pixels.size()));
    windowsIconsPut32(out, 2835);
    windowsIconsPut32(out, 2835);
    windowsIconsPut32(out, 0);
    windowsIconsPut32(out, 0);
    return out + pixels;
}

QByteArray WindowsIcons::iconImageOf(const QImage &image, int width, int height)
{
    const QImage scaled = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QByteArray icon = iconFromBmp(bmpFromImage(scaled));
    // When iconFromBmp() refuses the bitmap, for a null picture or a side above 4096, this is
    // empty as well.
    return icon.mid(kDirectorySize + kEntrySize);
}
