/*
 * Plays one MP3 at a time through a media player that is created on first use and then kept.
 * speak() has its text written to a preview MP3 and hands that to play(), so both end in the same
 * device and file checks. stop() also unloads the source, and it runs before anything new is
 * played.
 */
#include "ui/features/NarrationPlayer.h"

#include "core/AppStrings.h"
#include "output/VoiceGenerate.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QTemporaryDir>
#include <QUrl>

NarrationPlayer::NarrationPlayer(QObject *parent)
    : QObject(parent)
{
}

NarrationPlayer::~NarrationPlayer()
{
    // The preview file has to be released before the folder holding it is deleted.
    stop();
    delete m_speechFolder;
}

bool NarrationPlayer::isAudioAvailable()
{
    return !QMediaDevices::audioOutputs().isEmpty();
}

bool NarrationPlayer::play(const QString &mp3Path, QString *error)
{
    // Stopping ahead of the checks means that a refused file still ends the previous sound.
    stop();
    if (!isAudioAvailable()) {
        *error = loadAppString(QStringLiteral("NarrationPlayer-No audio device"),
                               QStringLiteral("There is no audio device to listen with."));
        return false;
    }
    if (!QFileInfo(mp3Path).isFile()) {
        *error = mp3Path + loadAppString(QStringLiteral("NarrationPlayer-is missing"), QStringLiteral(" is missing."));
        return false;
    }
    if (!m_player) {
        m_player = new QMediaPlayer(this);
        m_output = new QAudioOutput(this);
        m_output->setVolume(1.0f);
        m_player->setAudioOutput(m_output);
        connect(m_player, &QMediaPlayer::playbackStateChanged, this,
                [this](QMediaPlayer::PlaybackState state) { emit playingChanged(state == QMediaPlayer::PlayingState); });
    }
    m_player->setSource(QUrl::fromLocalFile(mp3Path));
    m_player->play();
    return true;
}

bool NarrationPlayer::speak(const QString &text, const VoiceAttributes &voice, QString *error)
{
    // play() tests the device before the path, so this call just fills in the error.
    if (!isAudioAvailable())
        return play(QString(), error);
    if (!m_speechFolder)
        m_speechFolder = new QTemporaryDir;
    const QString path = m_speechFolder->filePath(QStringLiteral("preview.mp3"));
    // The preview path is reused, so the player must let go of it before it is overwritten.
    stop();
    return VoiceGenerate::speakTextToFile(text, voice, path, error) && play(path, error);
}

void NarrationPlayer::stop()
{
    if (m_player) {
        m_player->stop();
        m_player->setSource(QUrl());
    }
}

bool NarrationPlayer::isPlaying() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PlayingState;
}

double NarrationPlayer::position() const
{
    return m_player ? m_player->position() / 1000.0 : 0.0;
}

// Takes seconds while the player counts milliseconds: 2.5 becomes 2500. Without a player it does
// nothing.
void NarrationPlayer::seek(double seconds)
{
    if (m_player)
        m_player->setPosition(qint64(seconds * 1000.0));
}
