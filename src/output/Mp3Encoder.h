#pragma once

#include <QString>
#include <QVector>

// Encodes mono 16-bit samples as a constant-bit-rate MP3 with LAME, in
// process. The file appears only when whole: an earlier file at the path is
// removed first, so a failure never leaves an old MP3 that looks fresh.
class Mp3Encoder
{
public:
    static constexpr int kBitRate = 128; // kbit/s
    static bool encode(const QVector<qint16> &samples, int sampleRate, const QString &mp3Path, QString *error);
};
