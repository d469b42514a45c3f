#pragma once

#include <QByteArray>
#include <QString>

// Reads an MP3's frame headers (MPEG 1, 2 and 2.5, layer III) to learn its
// length without decoding it; an ID3v2 tag and the encoder's leading
// Xing/Info frame are skipped.
class Mp3FrameReader
{
public:
    struct Info {
        bool valid = false;
        int frames = 0;
        int sampleRate = 0;
        int bitRate = 0; // kbit/s of the first audio frame
        double seconds = 0.0;
    };
    static Info read(const QByteArray &data);
    static Info readFile(const QString &path);
};
