/*
 * Steps through an MP3 buffer from frame to frame, using the length that each header implies, and
 * adds up the samples, so the duration comes from counting frames. readFile() loads the whole file
 * and passes it to read(), which calls parseHeader() at each position. The rates are taken from
 * the first counted frame alone, so the result in seconds relies on one sample rate holding
 * throughout the stream.
 */
#include "output/Mp3FrameReader.h"

#include <QFile>

namespace {
struct Header {
    int length = 0;
    int samples = 0;
    int sampleRate = 0;
    int bitRate = 0;
    int sideInfo = 0;
};

bool parseHeader(const unsigned char *p, Header &header)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    const int version = (p[1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
    const int layer = (p[1] >> 1) & 3;   // 1: layer III
    const int bitIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    // Refuses the reserved values and bit index 0, which names no rate and so gives no frame
    // length. This also keeps the lookups below inside their tables of 15 and 3 entries.
    if (version == 1 || layer != 1 || bitIndex == 0 || bitIndex == 15 || rateIndex == 3)
        return false;
    static const int v1Rates[] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int v2Rates[] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    static const int sampleRates[] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const bool mono = (p[3] >> 6) == 3;
    header.bitRate = mpeg1 ? v1Rates[bitIndex] : v2Rates[bitIndex];
    header.sampleRate = sampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    header.samples = mpeg1 ? 1152 : 576;
    const int padding = (p[2] >> 1) & 1;
    // Integer division drops the fraction: 128 kbit/s at 44100 Hz gives 417 bytes, or 418 with the
    // padding byte.
    header.length = (mpeg1 ? 144 : 72) * header.bitRate * 1000 / header.sampleRate + padding;
    header.sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    return header.length > 4;
}
} // namespace

Mp3FrameReader::Info Mp3FrameReader::read(const QByteArray &data)
{
    Info info;
    const auto *bytes = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype size = data.size();
    qsizetype pos = 0;
    if (size >= 10 && data.startsWith("ID3")) {
        // Each size byte carries seven bits, so 0, 0, 2, 1 means 257. The size leaves out the
        // tag's own ten bytes, and the search then starts at 267.
        const qsizetype tag = (qsizetype(bytes[6] & 0x7F) << 21) | (qsizetype(bytes[7] & 0x7F) << 14)
                            | (qsizetype(bytes[8] & 0x7F) << 7) | qsizetype(bytes[9] & 0x7F);
        pos = 10 + tag;
    }
    qint64 samples = 0;
    bool first = true;
    while (pos + 4 <= size) {
        Header header;
        if (!parseHeader(bytes + pos, header)) {
            // Before the first frame, look further; after it, junk ends the stream.
            if (!first)
                break;
            ++pos;
            continue;
        }
        // A last frame cut short by the end of the data is not counted.
        if (pos + header.length > size)
            break;
        const qsizetype tagAt = pos + 4 + header.sideInfo;
        const bool infoFrame = first && tagAt + 4 <= size
            && (data.mid(tagAt, 4) == "Xing" || data.mid(tagAt, 4) == "Info");
        if (!infoFrame) {
            if (info.frames == 0) {
                info.sampleRate = header.sampleRate;
                info.bitRate = header.bitRate;
            }
            ++info.frames;
            samples += header.samples;
        }
        first = false;
        pos += header.length;
    }
    info.valid = info.frames > 0;
    info.seconds = info.valid ? double(samples) / info.sampleRate : 0.0;
    return info;
}

Mp3FrameReader::Info Mp3FrameReader::readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? read(file.readAll()) : Info{};
}
