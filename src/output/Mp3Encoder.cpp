/*
 * Encodes mono 16-bit samples to a constant bit rate MP3 with LAME, wholly in memory, and writes
 * the file only once encoding has succeeded. Each failure sets `error`, which must not be null,
 * and returns false.
 */
#include "output/Mp3Encoder.h"

#include <lame/lame.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>
#include <vector>

bool Mp3Encoder::encode(const QVector<qint16> &samples, int sampleRate, const QString &mp3Path, QString *error)
{
    // The old file goes first, so a failed run does not leave an earlier recording that could be
    // taken for the new one.
    QFile::remove(mp3Path);
    if (samples.isEmpty() || sampleRate <= 0) {
        *error = QStringLiteral("there is no sound to encode");
        return false;
    }
    QDir().mkpath(QFileInfo(mp3Path).absolutePath());
    // Closes the encoder on every return below.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), lame_close);
    if (!lame) {
        *error = QStringLiteral("the MP3 encoder could not start");
        return false;
    }
    lame_set_num_channels(lame.get(), 1);
    lame_set_mode(lame.get(), MONO);
    lame_set_in_samplerate(lame.get(), sampleRate);
    // Output keeps the input rate; left unset, LAME may choose another and resample.
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kBitRate);
    // Has to follow the settings above, which it checks and applies.
    if (lame_init_params(lame.get()) < 0) {
        *error = QStringLiteral("the MP3 encoder refused %1 Hz at %2 kbit/s").arg(sampleRate).arg(kBitRate);
        return false;
    }
    // LAME's documented worst case: 1.25 * samples + 7200 bytes.
    std::vector<unsigned char> buffer(size_t(samples.size()) * 5 / 4 + 7200);
    std::vector<short> pcm(samples.begin(), samples.end());
    int written = lame_encode_buffer(lame.get(), pcm.data(), pcm.data(), int(pcm.size()), buffer.data(), int(buffer.size()));
    if (written < 0) {
        *error = QStringLiteral("the MP3 encoder failed (%1)").arg(written);
        return false;
    }
    // LAME holds back samples until a frame is full; without the flush the end of the sound would
    // be missing. The rest goes behind the bytes already written.
    const int flushed = lame_encode_flush(lame.get(), buffer.data() + written, int(buffer.size()) - written);
    if (flushed < 0) {
        *error = QStringLiteral("the MP3 encoder failed (%1)").arg(flushed);
        return false;
    }
    written += flushed;
    // The data reaches the final path only at commit, so a short write leaves no partial MP3
    // there.
    QSaveFile file(mp3Path);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(reinterpret_cast<const char *>(buffer.data()), written) != written || !file.commit()) {
        *error = QStringLiteral("%1: %2").arg(mp3Path, file.errorString());
        return false;
    }
    return true;
}
