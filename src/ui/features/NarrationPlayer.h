#pragma once

#include <QObject>
#include <QString>

class QAudioOutput;
class QMediaPlayer;
class QTemporaryDir;
class VoiceAttributes;

// Plays narration MP3s and speaks preview texts (spoken into a private
// temporary MP3 first). Without an audio device nothing is played and
// isAudioAvailable() says so, so the windows can tell the user.
class NarrationPlayer : public QObject
{
    Q_OBJECT
public:
    explicit NarrationPlayer(QObject *parent = nullptr);
    ~NarrationPlayer() override;

    static bool isAudioAvailable();
    // False, with `error`, when there is no audio device or the file is missing.
    bool play(const QString &mp3Path, QString *error);
    // Speaks `text` with `voice` into a temporary MP3 and plays it.
    bool speak(const QString &text, const VoiceAttributes &voice, QString *error);
    void stop();
    bool isPlaying() const;
    // Seconds played of the current sound.
    double position() const;
    void seek(double seconds);

signals:
    void playingChanged(bool playing);

private:
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    QTemporaryDir *m_speechFolder = nullptr;
};
