#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QImage;

// Windows icon files (".ico"): the directory of one, one-image icon files made
// from an icon image held in another file (an executable's resources) or from
// a 32-bit bitmap, and such bitmaps made from any picture. Every image here
// is a device-independent bitmap with a 40-byte header whose height counts
// the colour image and the 1-bit mask below it. Reading checks every offset
// and size against the data: a damaged file is refused, never read past.
class WindowsIcons
{
public:
    struct Image {
        quint32 fileOffset = 0;
        quint32 fileSize = 0;
        int width = 0; // 256 for a 0 byte
        int height = 0;
        int bitCount = 0;
    };

    // The images of an icon file; false (with why()) when it is none or an
    // entry reaches beyond the data.
    bool parseIcoData(const QByteArray &data);
    bool parseIcoFile(const QString &path);
    const QList<Image> &icoFileInfo() const { return m_images; }
    QString why() const { return m_why; }

    // A one-image icon file of the bitmap image of `size` bytes at `offset`
    // in `source`; empty (with `why`) when it reaches beyond the source or
    // holds no bitmap header.
    static QByteArray oneImageIcon(const QByteArray &source, quint32 offset, quint32 size, QString *why = nullptr);
    // A one-image icon file from a BMP file's bytes: 40-byte header, no
    // colour table; empty (with `why`) otherwise.
    static QByteArray iconFromBmp(const QByteArray &bmp, QString *why = nullptr);
    // A 32-bit BMP file (bottom-up, with alpha) of the picture.
    static QByteArray bmpFromImage(const QImage &image);
    // The icon image (header, colour rows, mask) of the picture scaled to
    // width by height, as it stands inside an icon file or a resource.
    static QByteArray iconImageOf(const QImage &image, int width, int height);

private:
    QList<Image> m_images;
    QString m_why;
};
