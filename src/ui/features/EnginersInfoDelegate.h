#pragma once

#include "output/VoiceAttributes.h"

#include <QDialog>
#include <QList>

class NarrationPlayer;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The voice chooser: the installed voices with name, age, gender and
// language; the rate and volume of each can be changed (in the caller's list,
// in place) and tried with a demo. Run modally; 1 after Select, and
// selectedIndex() is the chosen voice.
class EnginersInfoDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit EnginersInfoDelegate(QWidget *parent = nullptr);

    // The caller's list; it must outlive the dialog.
    void setVoiceList(QList<VoiceAttributes> *voices);
    int selectedIndex() const { return m_selectedIndex; }
    // Out of the list opens on row 0.
    void setSelectedIndex(int index) { m_selectedIndex = index; }
    float volume() const { return m_volume; }
    void setVolume(float volume) { m_volume = volume; }
    float speechRate() const { return m_speechRate; }
    void setSpeechRate(float rate) { m_speechRate = rate; }
    QString demoString() const { return m_demoString; }
    void setDemoString(const QString &text) { m_demoString = text; }

    // Fills the table and selects the row; call before exec().
    void loadVoices();
    void onDefault();
    void onPlayDemo();

private:
    void selectionChanged();
    void showValuesOf(int row);
    void fieldEdited(QLineEdit *field);

    QList<VoiceAttributes> *m_voiceList = nullptr;
    int m_selectedIndex = 0;
    float m_volume = VoiceAttributes::kDefaultVolume;
    float m_speechRate = VoiceAttributes::kDefaultRate;
    QString m_demoString;
    QTableWidget *m_voiceTableView;
    QLineEdit *m_txtRate;
    QLineEdit *m_txtVolume;
    QPushButton *m_btnSelect;
    QLabel *m_lblNotice;
    NarrationPlayer *m_player;
};
