#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVector>

class VoiceAttributes;

// The process's one espeak-ng instance (its state is global), used by one
// caller at a time. Texts go to the synthesizer as data.
class SpeechEngine
{
public:
    struct Voice {
        QString identifier;
        QString name;
        int age = 0;
        int gender = 0;
        QString locale;
    };
    // Mono 16-bit samples at sampleRate().
    struct Pcm {
        QVector<qint16> samples;
        int sampleRate = 0;
    };

    static QList<Voice> voices();
    // The text spoken with the voice's rate and volume; empty samples with
    // `error` set when espeak-ng failed.
    static Pcm speak(const QString &text, const VoiceAttributes &voice, QString *error);
};
