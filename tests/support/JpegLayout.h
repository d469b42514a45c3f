#pragma once

#include <QByteArray>

#include <turbojpeg.h>

// What a JPEG file says about itself before its picture data.
struct JpegLayout
{
    int width = 0;
    int height = 0;
    int subsampling = -1;   // TJSAMP_*
    bool progressive = false;
    bool valid = false;

    static JpegLayout of(const QByteArray &jpeg)
    {
        JpegLayout layout;
        tjhandle decoder = tjInitDecompress();
        int colorspace = -1;
        layout.valid = tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char *>(jpeg.constData()),
                                           static_cast<unsigned long>(jpeg.size()), &layout.width, &layout.height,
                                           &layout.subsampling, &colorspace)
            == 0;
        tjDestroy(decoder);
        // The frame header's marker tells the scan order: SOF2 progressive.
        // Markers are walked segment by segment up to the first scan.
        qsizetype at = 2;
        while (layout.valid && at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
            const quint8 marker = quint8(jpeg[at + 1]);
            if (marker == 0xC2)
                layout.progressive = true;
            if (marker == 0xDA)
                break;
            at += 2 + ((quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]));
        }
        return layout;
    }
};
