#pragma once

#include "output/VoiceAttributes.h"

#include <QString>

#include <atomic>
#include <memory>

// One speech job: speaks a text with a voice and writes it as an MP3, on a
// worker thread. Callers poll result(). The job ends only once the MP3 is
// written (or has failed), and it goes on when this object is destroyed.
class VoiceGenerate
{
public:
    enum Result { Nothing = 128, Speaking = 1, Finished = 0x02, Error = 0x40 };

    const VoiceAttributes &voiceEnginerInfo() const { return m_voice; }
    void setVoiceEnginerInfo(const VoiceAttributes &voice) { m_voice = voice; }
    QString stringToSpeech() const { return m_text; }
    void setStringToSpeech(const QString &text) { m_text = text; }
    QString saveToFile() const { return m_saveToFile; }
    void setSaveToFile(const QString &path) { m_saveToFile = path; }

    // 0 before the start, Nothing for an empty text, Speaking while the job
    // runs, Finished (3 with Speaking) when the MP3 is written, and Error
    // added when it is not (errorText() says why).
    int result() const { return m_state->result.load(); }
    QString errorText() const;

    void speakToFile();
    // The same work on the calling thread; true when the MP3 was written.
    static bool speakTextToFile(const QString &text, const VoiceAttributes &voice, const QString &mp3Path,
                                QString *error);

private:
    struct State {
        std::atomic<int> result{0};
        QString error; // written before result leaves Speaking
    };
    VoiceAttributes m_voice;
    QString m_text;
    QString m_saveToFile;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};
