#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class QImage;

// The icon images in the resources of a Windows program (PE32 or PE32+):
// parse() walks the headers and the resource tree to the icon resources
// (type 3) and lists where each image lies in the file; replaceIcons() puts
// a picture, scaled to each image's size, over those bytes in place, so the
// program keeps its layout and only the icon images change. Every offset
// and count is checked against the file: a truncated or hostile file is
// refused with failureText(), never read or written out of bounds.
class PEStructure
{
public:
    struct IconImage {
        quint32 fileOffset = 0;
        quint32 fileSize = 0;
    };

    bool parse(const QByteArray &exe);
    const QList<IconImage> &exeIconsInfo() const { return m_icons; }
    QString failureText() const { return m_failureText; }

    // The parsed program with every 32-bit icon image redrawn from `image`
    // at its own size; empty, with failureText(), when parse() failed or
    // the program holds no such image.
    QByteArray replaceIcons(const QByteArray &exe, const QImage &image);

private:
    struct Section {
        quint32 virtualAddress = 0;
        quint32 virtualSize = 0;
        quint32 rawSize = 0;
        quint32 rawOffset = 0;
    };
    bool fail(const QString &text);
    bool walkDirectory(const QByteArray &exe, const Section &section, quint32 offset, int level);
    bool addDataEntry(const QByteArray &exe, const Section &section, quint32 offset);

    QList<IconImage> m_icons;
    QString m_failureText;
};
