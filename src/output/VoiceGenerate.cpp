/*
 * Runs text through speech synthesis and MP3 encoding, either on the calling thread or as a pool
 * job that reports through a shared state.
 */
#include "output/VoiceGenerate.h"

#include "output/Mp3Encoder.h"
#include "output/SpeechEngine.h"

#include <QFile>
#include <QThreadPool>

QString VoiceGenerate::errorText() const
{
    return m_state->result.load() & Error ? m_state->error : QString();
}

bool VoiceGenerate::speakTextToFile(const QString &text, const VoiceAttributes &voice, const QString &mp3Path,
                                    QString *error)
{
    QFile::remove(mp3Path);
    const SpeechEngine::Pcm pcm = SpeechEngine::speak(text, voice, error);
    return !pcm.samples.isEmpty() && Mp3Encoder::encode(pcm.samples, pcm.sampleRate, mp3Path, error);
}

void VoiceGenerate::speakToFile()
{
    if (m_text.trimmed().isEmpty()) {
        m_state->result = Nothing;
        return;
    }
    // A new state for each job, so an earlier one still running reports into its own; the copies
    // captured below let the job outlive this object.
    m_state = std::make_shared<State>();
    m_state->result = Speaking;
    QThreadPool::globalInstance()->start([state = m_state, text = m_text, voice = m_voice, path = m_saveToFile] {
        QString error;
        const bool written = speakTextToFile(text, voice, path, &error);
        // Stored before the atomic result, so whoever sees Error finds the text complete.
        state->error = error;
        state->result = written ? (Speaking | Finished) : (Speaking | Finished | Error);
    });
}
