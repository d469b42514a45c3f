#pragma once

#include <QDomElement>
#include <QString>

class QXmlStreamWriter;

// How the viewer plays the narration: automatic (0) or manual (1) page
// turns, and the pauses (ms) after a narration and on a silent spread. Kept
// per book in the package and as the user's last choice in a settings file.
class AssistantSpeechItem
{
public:
    int playMode() const { return m_playMode; }
    void setPlayMode(int mode) { m_playMode = mode; }
    int defaultPauseTimeWhenFinished() const { return m_pauseWhenFinished; }
    void setDefaultPauseTimeWhenFinished(int ms) { m_pauseWhenFinished = ms; }
    int defaultPauseTimeWhenEmpty() const { return m_pauseWhenEmpty; }
    void setDefaultPauseTimeWhenEmpty(int ms) { m_pauseWhenEmpty = ms; }

    // The "PlayInfo" element, attributes in order.
    void writePlayInfoElement(QXmlStreamWriter &writer) const;
    // A missing attribute reads as 0.
    void loadFromPlayInfoElement(const QDomElement &playInfo);

    // The user's last choice replaces these values; without a file, these
    // values are written as the first choice.
    void loadSettings();
    bool saveSettings() const;
    // ".AssistantSpeechOptions.plist" in the application folder.
    static QString settingFile();

private:
    int m_playMode = 0;
    int m_pauseWhenFinished = 3000;
    int m_pauseWhenEmpty = 3000;
};
