/*
 * Lists the installed voices and turns text into samples through espeak-ng. Both entry points take
 * the same lock and then call started(), which initializes the engine on first use. The lock is
 * held until the call returns, so it also covers the callback that gathers the samples.
 */
#include "output/SpeechEngine.h"

#include "output/EspeakLibrary.h"
#include "output/VoiceAttributes.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace {
QMutex &engineLock()
{
    static QMutex lock;
    return lock;
}

// In hertz, as initialize() returned it; zero or less means not started, and the next call tries
// again.
int sampleRate = 0;

// The started engine, or nullptr; called under engineLock().
const EspeakLibrary *started()
{
    const EspeakLibrary *espeak = EspeakLibrary::loaded();
    if (!espeak)
        return nullptr;
    // In synchronous mode synth() returns only after the callback has received all the sound, and
    // the last flag keeps espeak-ng from ending the process when its data is missing.
    if (sampleRate <= 0)
        sampleRate = espeak->initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    return sampleRate > 0 ? espeak : nullptr;
}

// Runs once per chunk of sound; user_data is the pointer speak() passed to synth(). The closing
// call brings a null wav, and returning 0 lets the synthesis continue.
int collect(short *wav, int count, espeak_EVENT *events)
{
    auto *samples = static_cast<QVector<qint16> *>(events->user_data);
    if (wav && count > 0)
        samples->append(QVector<qint16>(wav, wav + count));
    return 0;
}
} // namespace

QList<SpeechEngine::Voice> SpeechEngine::voices()
{
    QMutexLocker locker(&engineLock());
    QList<Voice> list;
    const EspeakLibrary *espeak = started();
    if (!espeak)
        return list;
    for (const espeak_VOICE **voice = espeak->listVoices(nullptr); voice && *voice; ++voice) {
        Voice entry;
        entry.identifier = QString::fromUtf8((*voice)->identifier);
        entry.name = QString::fromUtf8((*voice)->name);
        entry.age = (*voice)->age;
        entry.gender = (*voice)->gender;
        // The languages field: a priority byte, then the name, per language.
        if ((*voice)->languages && (*voice)->languages[0])
            entry.locale = QString::fromUtf8((*voice)->languages + 1);
        list.append(entry);
    }
    return list;
}

SpeechEngine::Pcm SpeechEngine::speak(const QString &text, const VoiceAttributes &voice, QString *error)
{
    QMutexLocker locker(&engineLock());
    Pcm pcm;
    const EspeakLibrary *espeak = started();
    if (!espeak) {
        *error = QStringLiteral("the speech engine espeak-ng could not start");
        return pcm;
    }
    pcm.sampleRate = sampleRate;
    espeak->setSynthCallback(collect);
    if (!voice.identifier().isEmpty()
        && espeak->setVoiceByName(voice.identifier().toUtf8().constData()) != EE_OK) {
        *error = QStringLiteral("the voice \"%1\" is not installed").arg(voice.identifier());
        return pcm;
    }
    espeak->setParameter(espeakRATE, int(std::lround(voice.rate())), 0);
    // Maps 0.0..1.0 onto 0..200, where 100 is espeak-ng's normal loudness: 0.5 gives 100, and 1.7
    // is held to 200.
    espeak->setParameter(espeakVOLUME, int(std::lround(qBound(0.0f, voice.volume(), 1.0f) * 200.0f)), 0);
    const QByteArray data = text.toUtf8();
    // The size includes the terminating zero that QByteArray keeps after its data, so "hi" passes
    // 3.
    const espeak_ERROR result = espeak->synth(data.constData(), size_t(data.size()) + 1, 0, POS_CHARACTER, 0,
                                              espeakCHARS_UTF8, nullptr, &pcm.samples);
    if (result != EE_OK || pcm.samples.isEmpty()) {
        *error = QStringLiteral("espeak-ng produced no sound");
        pcm.samples.clear();
    }
    return pcm;
}
