#pragma once

#include <QDialog>

class AssistantSpeechItem;
class QLineEdit;
class QRadioButton;

// The narration's page-turn options: automatic turns with two pauses (after a
// narration, on a silent spread; shown in seconds, kept in milliseconds) or
// manual turns. Edits the book's play options; OK also keeps them as the
// user's default. Run modally; 1 after OK.
class SpeechOptions : public QDialog
{
    Q_OBJECT
public:
    explicit SpeechOptions(QWidget *parent = nullptr);

    AssistantSpeechItem *speechOptions() const { return m_speechOptions; }
    void setSpeechOptions(AssistantSpeechItem *options) { m_speechOptions = options; }
    // Loads the user's last choice into the options, then shows them.
    void loadDispViewInf();
    // 0 automatic, 1 manual.
    void setSelectedByTag(int tag);
    int selectedTag() const;

    void onOK();

private:
    void updateFields();
    void filterField(QLineEdit *field);

    AssistantSpeechItem *m_speechOptions = nullptr;
    QRadioButton *m_btnAuto;
    QRadioButton *m_btnManual;
    QLineEdit *m_txtDelayTime;
    QLineEdit *m_txtMuteTime;
};
