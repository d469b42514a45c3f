#pragma once

#include "output/VoiceAttributes.h"

#include <QDialog>
#include <QList>

#include <memory>

class GenerateAssistant;
class NarrationPlayer;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QStackedWidget;
class QTimer;
class VoiceGenerate;

// The narration window: the book's spreads (P1, P2_3, ...) on the left; for
// the chosen one, a text spoken into an MP3 or an imported MP3 on the right,
// with listening, the voice chooser and the page-turn options. Edits the
// book's GenerateAssistant in place; run modally, 1 after Apply.
class ManageRecordDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit ManageRecordDelegate(QWidget *parent = nullptr);
    ~ManageRecordDelegate() override;

    GenerateAssistant *generateAssistant() const { return m_assistant; }
    // The model, kept by the caller; shows its first spread.
    void setGenerateAssistant(GenerateAssistant *assistant);
    // Replaces the voices found installed (tests, and the voice chooser's edits).
    QList<VoiceAttributes> &voiceList() { return m_voiceList; }
    int selectedIndex() const { return m_selectedIndex; }
    bool isSpeeching() const { return m_job != nullptr; }

    void onGenerateAudio();
    void onInsertPage();
    void onRemovePage();
    void onMoveUpPage();
    void onMoveDownPage();
    void onApply();
    void onListen();
    void onAdvanced();
    void onSpeechOption();
    void onBrowse();
    void onSpeechText();

private:
    void reloadRows();
    void selectRow(int row);
    void rowChanged();
    void refreshRightViewAtRow(int row);
    void checkChangeDetailView();
    void checkAudioTextViewStatus();
    void updateListButtons();
    void showPlayGroup(const QString &mp3);
    bool isSpeechEnabled();
    void saveCurrentInfo();
    void saveInfoToResource(int row, const QString &text);
    void checkGenerateSpeechEnd();
    void checkPlayStatus();
    void setNotice(const QString &text);
    int typeTag() const;
    QString pageName(int row) const;
    VoiceAttributes chosenVoice() const;

    GenerateAssistant *m_assistant = nullptr;
    QList<VoiceAttributes> m_voiceList;
    int m_selectedIndex = 0;
    std::unique_ptr<VoiceGenerate> m_job;
    int m_jobRow = -1;
    double m_duration = 0.0;
    NarrationPlayer *m_player;
    QTimer *m_jobTimer;
    QTimer *m_playTimer;

    QListWidget *m_tableView;
    QPushButton *m_btnAdd;
    QPushButton *m_btnRemove;
    QPushButton *m_btnUp;
    QPushButton *m_btnDown;
    QButtonGroup *m_matType;
    QStackedWidget *m_detailView;
    QComboBox *m_comEngines;
    QPushButton *m_btnAdvanced;
    QPlainTextEdit *m_audioText;
    QPushButton *m_btnPlay;
    QPushButton *m_btnClearText;
    QPushButton *m_btnGenerateVoice;
    QLineEdit *m_txtFile;
    QWidget *m_playView;
    QPushButton *m_btnListen;
    QSlider *m_prgBar;
    QLabel *m_lblPlayTime;
    QProgressBar *m_busy;
    QLabel *m_lblNotice;
};
