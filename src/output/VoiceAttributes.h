#pragma once

#include <QList>
#include <QString>

// One installed espeak-ng voice, with the rate (words per minute) and volume
// (0..1) a job made for it speaks with; the voice chooser edits those two.
class VoiceAttributes
{
public:
    QString identifier() const { return m_identifier; }
    QString name() const { return m_name; }
    int age() const { return m_age; }
    // "Male", "Female", "Neuter" or "unknown".
    QString gender() const { return m_gender; }
    QString locale() const { return m_locale; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    float rate() const { return m_rate; }
    void setRate(float rate) { m_rate = rate; }

    // The installed voices, by name; empty when espeak-ng cannot start.
    static QList<VoiceAttributes> installedVoices();
    // The first English voice of the list, else its first; a default voice
    // (espeak-ng's own) for an empty list.
    static VoiceAttributes preferredVoice(const QList<VoiceAttributes> &voices);
    // Its index (0 for an empty list).
    static int preferredIndex(const QList<VoiceAttributes> &voices);
    // The voice with the synthesizer's own rate and volume.
    static VoiceAttributes withDefaults(const QString &identifier, const QString &name, int age, int gender,
                                        const QString &locale);
    static constexpr float kDefaultRate = 175.0f;
    static constexpr float kDefaultVolume = 0.5f;

private:
    QString m_identifier;
    QString m_name;
    int m_age = 0;
    QString m_gender = QStringLiteral("unknown");
    QString m_locale;
    float m_volume = kDefaultVolume;
    float m_rate = kDefaultRate;
};
