/*
 * Edits the narration of a book spread by spread, as spoken text turned into an MP3 or as an
 * imported MP3, directly on the items of a GenerateAssistant. List rows and resourceList() share
 * their indexes, and m_selectedIndex names the row whose data fills the right-hand pane. On a
 * change of row, saveCurrentInfo() stores the pane before refreshRightViewAtRow() loads the next
 * one. Speech is generated by m_job, polled by a timer, and isSpeechEnabled() guards steps that
 * must not run beside it. setGenerateAssistant() has to be called before the window is used.
 */
#include "ui/features/ManageRecordDelegate.h"

#include "core/AppStrings.h"
#include "output/GenerateAssistant.h"
#include "output/Mp3FrameReader.h"
#include "output/VoiceGenerate.h"
#include "ui/controls/LogAlert.h"
#include "ui/features/EnginersInfoDelegate.h"
#include "ui/features/NarrationPlayer.h"
#include "ui/features/SpeechOptions.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QSlider>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QString manageRecordDelegateText(const char *english)
{
    return loadAppString(QStringLiteral("ManageRecordD-") + QLatin1String(english), QLatin1String(english));
}

// A missing or unreadable file reads as empty text, so a row with no text yet equals an empty
// editor when saveCurrentInfo() compares the two.
QString fileText(const QString &path)
{
    QFile file(path);
    return !path.isEmpty() && file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QPushButton *manageRecordDelegateButton(const QString &title, const char *name, QWidget *parent)
{
    auto *result = new QPushButton(title, parent);
    result->setObjectName(QLatin1String(name));
    return result;
}

// The play slider works in thousandths of the duration, whatever the length of the MP3.
constexpr int kSliderSteps = 1000;
} // namespace

ManageRecordDelegate::ManageRecordDelegate(QWidget *parent)
    : QDialog(parent)
    , m_voiceList(VoiceAttributes::installedVoices())
    , m_player(new NarrationPlayer(this))
    , m_jobTimer(new QTimer(this))
    , m_playTimer(new QTimer(this))
    , m_tableView(new QListWidget(this))
    , m_btnAdd(manageRecordDelegateButton(manageRecordDelegateText("Insert"), "btnAdd", this))
    , m_btnRemove(manageRecordDelegateButton(manageRecordDelegateText("Remove"), "btnRemove", this))
    , m_btnUp(manageRecordDelegateButton(manageRecordDelegateText("Up"), "btnUp", this))
    , m_btnDown(manageRecordDelegateButton(manageRecordDelegateText("Down"), "btnDown", this))
    , m_matType(new QButtonGroup(this))
    , m_detailView(new QStackedWidget(this))
    , m_comEngines(new QComboBox(this))
    , m_btnAdvanced(manageRecordDelegateButton(manageRecordDelegateText("Voices..."), "btnAdvanced", this))
    , m_audioText(new QPlainTextEdit(this))
    , m_btnPlay(manageRecordDelegateButton(manageRecordDelegateText("Read Aloud"), "btnPlay", this))
    , m_btnClearText(manageRecordDelegateButton(manageRecordDelegateText("Clear"), "btnClearText", this))
    , m_btnGenerateVoice(manageRecordDelegateButton(manageRecordDelegateText("Generate MP3"), "btnGenerateVoice", this))
    , m_txtFile(new QLineEdit(this))
    , m_playView(new QWidget(this))
    , m_btnListen(manageRecordDelegateButton(manageRecordDelegateText("Listen"), "btnListen", this))
    , m_prgBar(new QSlider(Qt::Horizontal, this))
    , m_lblPlayTime(new QLabel(this))
    , m_busy(new QProgressBar(this))
    , m_lblNotice(new QLabel(this))
{
    setWindowTitle(manageRecordDelegateText("Record Settings"));
    setObjectName(QStringLiteral("ManageRecordDelegate"));
    resize(780, 520);
    m_tableView->setObjectName(QStringLiteral("tableView"));
    m_comEngines->setObjectName(QStringLiteral("comEngines"));
    m_audioText->setObjectName(QStringLiteral("audioText"));
    m_audioText->setPlaceholderText(manageRecordDelegateText("Type what the narrator says on this page."));
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    m_prgBar->setObjectName(QStringLiteral("prgBar"));
    m_prgBar->setRange(0, kSliderSteps);
    m_lblPlayTime->setObjectName(QStringLiteral("lblPlayTime"));
    m_busy->setObjectName(QStringLiteral("busy"));
    // Equal limits of 0 make the bar a busy indicator without a percentage, as the job is only
    // polled for its state and not for progress.
    m_busy->setRange(0, 0);
    m_busy->setFormat(manageRecordDelegateText("Generating audio..."));
    m_busy->setTextVisible(true);
    m_busy->hide();
    m_lblNotice->setObjectName(QStringLiteral("lblNotice"));
    m_lblNotice->setWordWrap(true);

    // Left: the spreads and their editing.
    auto *listButtons = new QGridLayout;
    listButtons->addWidget(m_btnAdd, 0, 0);
    listButtons->addWidget(m_btnRemove, 0, 1);
    listButtons->addWidget(m_btnUp, 1, 0);
    listButtons->addWidget(m_btnDown, 1, 1);
    auto *left = new QVBoxLayout;
    left->addWidget(new QLabel(manageRecordDelegateText("Pages:"), this));
    left->addWidget(m_tableView, 1);
    left->addLayout(listButtons);

    // Right: the narration type, its pane, the play group.
    auto *tts = new QRadioButton(manageRecordDelegateText("Text to speech"), this);
    tts->setObjectName(QStringLiteral("typeSpeech"));
    auto *imported = new QRadioButton(manageRecordDelegateText("Imported MP3"), this);
    imported->setObjectName(QStringLiteral("typeImport"));
    // The ids are the item's type values, 0 for speech and 1 for an import, and match the order in
    // which the panes are added to m_detailView below.
    m_matType->addButton(tts, 0);
    m_matType->addButton(imported, 1);
    auto *types = new QHBoxLayout;
    types->addWidget(tts);
    types->addWidget(imported);
    types->addStretch();

    auto *ttsOptionsView = new QWidget(this);
    auto *voiceRow = new QHBoxLayout;
    voiceRow->addWidget(new QLabel(manageRecordDelegateText("Voice:"), this));
    voiceRow->addWidget(m_comEngines, 1);
    voiceRow->addWidget(m_btnAdvanced);
    auto *textButtons = new QHBoxLayout;
    textButtons->addWidget(m_btnPlay);
    textButtons->addWidget(m_btnClearText);
    textButtons->addStretch();
    textButtons->addWidget(m_btnGenerateVoice);
    auto *ttsLayout = new QVBoxLayout(ttsOptionsView);
    ttsLayout->setContentsMargins(0, 0, 0, 0);
    ttsLayout->addLayout(voiceRow);
    ttsLayout->addWidget(m_audioText, 1);
    ttsLayout->addLayout(textButtons);

    auto *mp3OptionsView = new QWidget(this);
    auto *btnBrowse = manageRecordDelegateButton(manageRecordDelegateText("Browse..."), "btnBrowse", this);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(manageRecordDelegateText("MP3 file:"), this));
    fileRow->addWidget(m_txtFile, 1);
    fileRow->addWidget(btnBrowse);
    auto *mp3Layout = new QVBoxLayout(mp3OptionsView);
    mp3Layout->setContentsMargins(0, 0, 0, 0);
    mp3Layout->addLayout(fileRow);
    mp3Layout->addStretch();
    m_detailView->addWidget(ttsOptionsView);
    m_detailView->addWidget(mp3OptionsView);

    auto *playLayout = new QHBoxLayout(m_playView);
    playLayout->setContentsMargins(0, 0, 0, 0);
    playLayout->addWidget(m_btnListen);
    playLayout->addWidget(m_prgBar, 1);
    playLayout->addWidget(m_lblPlayTime);

    auto *right = new QVBoxLayout;
    right->addLayout(types);
    right->addWidget(m_detailView, 1);
    right->addWidget(m_busy);
    right->addWidget(m_playView);
    right->addWidget(m_lblNotice);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 3);

    auto *btnSpeechOption = manageRecordDelegateButton(manageRecordDelegateText("Page-Turn Options..."), "btnSpeechOption", this);
    auto *btnApply = manageRecordDelegateButton(manageRecordDelegateText("Apply"), "btnApply", this);
    auto *btnCancel = manageRecordDelegateButton(manageRecordDelegateText("Cancel"), "btnCancel", this);
    btnApply->setDefault(true);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(btnSpeechOption);
    bottom->addStretch();
    bottom->addWidget(btnCancel);
    bottom->addWidget(btnApply);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(bottom);

    for (const VoiceAttributes &voice : std::as_const(m_voiceList))
        m_comEngines->addItem(QStringLiteral("%1(%2)").arg(voice.name(), voice.locale()));
    // With no voices the box holds a hint in place of a voice, so its index 0 then matches nothing
    // in m_voiceList; chosenVoice() allows for this.
    if (m_voiceList.isEmpty())
        m_comEngines->addItem(manageRecordDelegateText("Install voices first!"));
    else
        m_comEngines->setCurrentIndex(VoiceAttributes::preferredIndex(m_voiceList));
    // Shown by showPlayGroup() once there is an MP3 that can be read.
    m_playView->hide();

    // rowChanged() reads the current row when it finally runs. After several quick changes the
    // first call handles the latest row and the others find nothing left to do.
    connect(m_tableView, &QListWidget::currentRowChanged, this, [this] {
        // After the selection has settled, as a question may follow.
        QTimer::singleShot(0, this, &ManageRecordDelegate::rowChanged);
    });
    connect(m_btnAdd, &QPushButton::clicked, this, &ManageRecordDelegate::onInsertPage);
    connect(m_btnRemove, &QPushButton::clicked, this, &ManageRecordDelegate::onRemovePage);
    connect(m_btnUp, &QPushButton::clicked, this, &ManageRecordDelegate::onMoveUpPage);
    connect(m_btnDown, &QPushButton::clicked, this, &ManageRecordDelegate::onMoveDownPage);
    // idClicked comes from clicks and not from setChecked(), so loading a row in
    // refreshRightViewAtRow() does not write its type back. A click stores the type at once,
    // without waiting for a save.
    connect(m_matType, &QButtonGroup::idClicked, this, [this](int tag) {
        m_player->stop();
        if (m_assistant && m_selectedIndex >= 0 && m_selectedIndex < m_assistant->resourceList().size())
            m_assistant->resourceList()[m_selectedIndex].setType(tag);
        checkChangeDetailView();
    });
    connect(m_btnGenerateVoice, &QPushButton::clicked, this, &ManageRecordDelegate::onGenerateAudio);
    connect(m_btnAdvanced, &QPushButton::clicked, this, &ManageRecordDelegate::onAdvanced);
    connect(m_btnPlay, &QPushButton::clicked, this, &ManageRecordDelegate::onSpeechText);
    connect(m_btnClearText, &QPushButton::clicked, this, [this] { m_audioText->clear(); });
    connect(m_audioText, &QPlainTextEdit::textChanged, this, &ManageRecordDelegate::checkAudioTextViewStatus);
    connect(btnBrowse, &QPushButton::clicked, this, &ManageRecordDelegate::onBrowse);
    connect(m_btnListen, &QPushButton::clicked, this, &ManageRecordDelegate::onListen);
    // sliderMoved comes from the user's dragging, so the setValue() calls that follow playback do
    // not cause seeks. With 8 seconds of audio, step 250 of 1000 seeks to 2 seconds.
    connect(m_prgBar, &QSlider::sliderMoved, this, [this](int value) {
        if (m_player->isPlaying())
            m_player->seek(m_duration * value / kSliderSteps);
    });
    connect(btnSpeechOption, &QPushButton::clicked, this, &ManageRecordDelegate::onSpeechOption);
    connect(btnApply, &QPushButton::clicked, this, &ManageRecordDelegate::onApply);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_player, &NarrationPlayer::playingChanged, this, [this](bool playing) {
        m_btnListen->setText(playing ? manageRecordDelegateText("Stop") : manageRecordDelegateText("Listen"));
        // Started here but stopped by checkPlayStatus(), which notices the end of playback on its
        // next tick.
        if (playing)
            m_playTimer->start();
    });
    // finished follows both Apply and Cancel, so playback does not go on after the window closes.
    connect(this, &QDialog::finished, m_player, &NarrationPlayer::stop);
    // Looks for the end of a speech job about three times a second; the play timer below ticks
    // every 50 ms so that the slider moves smoothly.
    m_jobTimer->setInterval(300);
    connect(m_jobTimer, &QTimer::timeout, this, &ManageRecordDelegate::checkGenerateSpeechEnd);
    m_playTimer->setInterval(50);
    connect(m_playTimer, &QTimer::timeout, this, &ManageRecordDelegate::checkPlayStatus);
}

ManageRecordDelegate::~ManageRecordDelegate() = default;

void ManageRecordDelegate::setGenerateAssistant(GenerateAssistant *assistant)
{
    // The pointer must not be null and is kept, not owned: the assistant has to outlive the use of
    // this window, which edits its items in place.
    m_assistant = assistant;
    m_assistant->ensureWorkSpace();
    // Set by hand along with the refresh below, because selectRow() blocks the signal that would
    // lead to rowChanged().
    m_selectedIndex = 0;
    reloadRows();
    selectRow(0);
    refreshRightViewAtRow(0);
}

QString ManageRecordDelegate::pageName(int row) const
{
    // The name comes from the row's position and the page total, not from the item, so labels
    // belong to places in the list.
    return AssistantResourceItem::idForSpread(row, m_assistant->totalPage());
}

void ManageRecordDelegate::reloadRows()
{
    // Emptying and refilling the list changes its current row; unblocked, that would queue
    // rowChanged() as if the user had moved.
    const QSignalBlocker blocker(m_tableView);
    m_tableView->clear();
    for (int row = 0; row < m_assistant->resourceList().size(); ++row) {
        auto *item = new QListWidgetItem(QStringLiteral("P") + pageName(row), m_tableView);
        item->setSizeHint(QSize(0, 32));
    }
}

void ManageRecordDelegate::selectRow(int row)
{
    // The blocked signal means that rowChanged() does not run: callers set m_selectedIndex and
    // refresh the pane themselves.
    const QSignalBlocker blocker(m_tableView);
    m_tableView->setCurrentRow(row);
    updateListButtons();
}

void ManageRecordDelegate::rowChanged()
{
    const int row = m_tableView->currentRow();
    // Row -1 means that nothing is current. An equal row means that the pane already shows it, and
    // reloading would discard text being typed.
    if (row < 0 || row == m_selectedIndex)
        return;
    // If the user keeps the running job, the highlight goes back to the old row, so that list and
    // pane still agree.
    if (!isSpeechEnabled()) {
        selectRow(m_selectedIndex);
        return;
    }
    // Must come before m_selectedIndex moves, since it saves the pane to the item at that index.
    // It may start a speech job for the row being left.
    saveCurrentInfo();
    m_selectedIndex = row;
    refreshRightViewAtRow(row);
    updateListButtons();
}

int ManageRecordDelegate::typeTag() const
{
    // checkedId() is -1 while neither button is checked, which counts as speech.
    return m_matType->checkedId() < 0 ? 0 : m_matType->checkedId();
}

void ManageRecordDelegate::refreshRightViewAtRow(int row)
{
    if (!m_assistant || row < 0 || row >= m_assistant->resourceList().size())
        return;
    const AssistantResourceItem &item = m_assistant->resourceList().at(row);
    {
        // Keeps textChanged from updating the buttons while the type still belongs to the previous
        // row; checkChangeDetailView() does it at the end.
        const QSignalBlocker blocker(m_audioText);
        m_audioText->setPlainText(fileText(item.lrcFile()));
    }
    // Types other than 0 are shown as an import, so button() is asked for one of the two ids that
    // exist.
    m_matType->button(item.type() == 0 ? 0 : 1)->setChecked(true);
    // Filled before checkChangeDetailView(), which takes the path of the imported MP3 from this
    // field.
    m_txtFile->setText(item.importmp3File());
    setNotice(QString());
    checkChangeDetailView();
}

void ManageRecordDelegate::checkChangeDetailView()
{
    if (!m_assistant || m_selectedIndex >= m_assistant->resourceList().size())
        return;
    const AssistantResourceItem &item = m_assistant->resourceList().at(m_selectedIndex);
    const bool speech = typeTag() == 0;
    m_detailView->setCurrentIndex(speech ? 0 : 1);
    const bool voices = !m_voiceList.isEmpty();
    m_comEngines->setEnabled(voices);
    m_btnAdvanced->setEnabled(voices);
    // Speech offers the item's generated MP3, an import the path now in the field, saved or not.
    // onListen() makes the same choice, so the length shown belongs to the file that is played.
    showPlayGroup(speech ? item.mp3File() : m_txtFile->text());
    checkAudioTextViewStatus();
}

void ManageRecordDelegate::checkAudioTextViewStatus()
{
    const bool hasText = !m_audioText->toPlainText().isEmpty();
    const bool speech = typeTag() == 0 && !m_voiceList.isEmpty();
    m_btnClearText->setEnabled(hasText);
    m_btnPlay->setEnabled(hasText && speech);
    // Generate stays off while m_job exists, so this has to run again whenever a job starts or
    // ends.
    m_btnGenerateVoice->setEnabled(hasText && speech && !m_job);
}

void ManageRecordDelegate::updateListButtons()
{
    const int row = m_tableView->currentRow();
    const int count = m_assistant ? int(m_assistant->resourceList().size()) : 0;
    // With 3 rows, row 0 allows Down only, row 1 both, and row 2 Up only.
    m_btnUp->setEnabled(count > 1 && row > 0);
    m_btnDown->setEnabled(count > 1 && row >= 0 && row < count - 1);
    m_btnAdd->setEnabled(m_assistant && m_assistant->canInsertResource());
    // The last remaining row cannot be removed, so the list keeps something to select.
    m_btnRemove->setEnabled(count > 1);
}

void ManageRecordDelegate::showPlayGroup(const QString &mp3)
{
    const Mp3FrameReader::Info info = Mp3FrameReader::readFile(mp3);
    // Needs both a path and a file that parses as MP3; without them the play controls stay hidden.
    m_playView->setVisible(!mp3.isEmpty() && info.valid);
    // Kept for seeking and for checkPlayStatus(), which both scale the slider by it.
    m_duration = info.seconds;
    m_lblPlayTime->setText(QStringLiteral("time:0.000/") + QString::number(m_duration, 'f', 3));
    m_prgBar->setValue(0);
}

void ManageRecordDelegate::setNotice(const QString &notice)
{
    m_lblNotice->setText(notice);
}

VoiceAttributes ManageRecordDelegate::chosenVoice() const
{
    const int index = m_comEngines->currentIndex();
    // The hint entry of an empty list also has index 0; value(0) then gives a default voice
    // instead of reading past the end.
    return index >= 0 && index < m_voiceList.size() ? m_voiceList.at(index) : m_voiceList.value(0);
}

// Not a plain query: with a job pending it asks the user and, on OK, lets go of that job. After
// true, m_job is empty; after false, the caller must give up its action.
bool ManageRecordDelegate::isSpeechEnabled()
{
    if (!m_job)
        return true;
    if (!LogAlert::showOKCancelAlert(manageRecordDelegateText("The previous audio file is generating!"), manageRecordDelegateText("Press OK to stop it!")))
        return false;
    // The job finishes on its own thread and writes its MP3; the window stops waiting for it.
    m_jobTimer->stop();
    // Releasing the job also re-enables generating, as its presence is what marks one as running.
    m_job.reset();
    m_busy->hide();
    return true;
}

void ManageRecordDelegate::saveCurrentInfo()
{
    if (!m_assistant)
        return;
    // The index no longer fits the list, so there is no item to save to; it is only brought back
    // to the current row.
    if (m_selectedIndex < 0 || m_selectedIndex >= m_assistant->resourceList().size()) {
        m_selectedIndex = std::max(0, m_tableView->currentRow());
        return;
    }
    // Playback ends first, because saving may replace or delete the MP3 being played.
    m_player->stop();
    AssistantResourceItem &item = m_assistant->resourceList()[m_selectedIndex];
    const QString typed = m_audioText->toPlainText();
    // The text file itself is the record of what was saved, so no changed flag is kept. The
    // question appears only when the editor differs from the file; an empty editor beside a
    // missing file counts as unchanged.
    if (typed != fileText(item.lrcFile())
        && LogAlert::showOKCancelAlert(manageRecordDelegateText("Audio information of Page %1 changed").arg(pageName(m_selectedIndex)),
                                       manageRecordDelegateText("Do you want to save the  changes?")))
        saveInfoToResource(m_selectedIndex, typed);
    AssistantResourceItem &saved = m_assistant->resourceList()[m_selectedIndex];
    // The type and the import path are stored even if the user declines to save the text.
    saved.setType(typeTag());
    if (saved.importmp3File() != m_txtFile->text())
        saved.setImportmp3File(m_txtFile->text());
}

// Writes the row's text and then, for speech, starts turning it into an MP3. It returns while the
// job is still running; checkGenerateSpeechEnd() picks up the result.
void ManageRecordDelegate::saveInfoToResource(int row, const QString &typed)
{
    AssistantResourceItem &item = m_assistant->resourceList()[row];
    // A row without a text file on disk gets a new pair of paths, so text and audio are renewed
    // together. Otherwise both files keep their names and are written over.
    if (item.lrcFile().isEmpty() || !QFileInfo::exists(item.lrcFile())) {
        item.setLrcFile(m_assistant->newLrcFilePath());
        item.setMp3File(m_assistant->newMp3FilePath());
    }
    // QSaveFile replaces the target only on commit(), so a failed write leaves the previous text
    // intact. The early return then also keeps a job from starting on text that was not stored.
    QSaveFile file(item.lrcFile());
    if (!file.open(QIODevice::WriteOnly) || file.write(typed.toUtf8()) < 0 || !file.commit()) {
        setNotice(manageRecordDelegateText("The text could not be saved: ") + file.errorString());
        return;
    }
    item.setType(typeTag());
    // The text is saved for an imported row too, but no speech is generated for it.
    if (item.type() != 0) {
        if (QFileInfo(m_txtFile->text()).isFile())
            item.setImportmp3File(m_txtFile->text());
        else if (!LogAlert::showOKCancelAlert(manageRecordDelegateText("The import mp3 file isn't existed!"), manageRecordDelegateText("Press OK to check it again.")))
            item.setImportmp3File(QString());
        return;
    }
    // Without text there is nothing to speak, and an MP3 from earlier text would no longer match,
    // so it is deleted.
    if (typed.isEmpty()) {
        QFile::remove(item.mp3File());
        return;
    }
    // The callers have passed isSpeechEnabled(), so no earlier job is pending here. Voice, text
    // and target file are set before speakToFile() starts the work.
    m_job = std::make_unique<VoiceGenerate>();
    m_job->setVoiceEnginerInfo(chosenVoice());
    m_job->setStringToSpeech(typed);
    m_job->setSaveToFile(item.mp3File());
    m_job->speakToFile();
    // Remembered apart from m_selectedIndex, since the user may be on another row when the job
    // ends.
    m_jobRow = row;
    m_busy->show();
    m_jobTimer->start();
    checkAudioTextViewStatus();
}

void ManageRecordDelegate::checkGenerateSpeechEnd()
{
    // Called by the timer until the job leaves the Speaking state; the ticks before that change
    // nothing.
    if (!m_job || m_job->result() == VoiceGenerate::Speaking)
        return;
    m_jobTimer->stop();
    // Moving the job out empties m_job before the alert below can open, so Generate is enabled
    // again and a later step does not ask about a job that has ended. The local keeps it alive for
    // its error text.
    const std::unique_ptr<VoiceGenerate> job = std::move(m_job);
    m_busy->hide();
    checkAudioTextViewStatus();
    // The result is treated as a set of flags: Error is tested as a bit, because others may be set
    // with it, while Nothing is compared as a whole value.
    if (job->result() == VoiceGenerate::Nothing || (job->result() & VoiceGenerate::Error)) {
        QString detail = manageRecordDelegateText("the text: \"%1\".").arg(job->stringToSpeech());
        if (!job->errorText().isEmpty())
            detail += QStringLiteral("\nP") + pageName(m_jobRow) + QStringLiteral(": ") + job->errorText();
        LogAlert::showOKAlert(manageRecordDelegateText("Failed to generate audio file!"), detail);
    }
    // Refreshes the play controls with the new MP3 only if its row is still the one shown;
    // otherwise selecting that row later loads them.
    if (m_jobRow == m_selectedIndex)
        checkChangeDetailView();
}

void ManageRecordDelegate::onGenerateAudio()
{
    if (!m_assistant || !isSpeechEnabled())
        return;
    if (m_selectedIndex < 0 || m_selectedIndex >= m_assistant->resourceList().size()) {
        LogAlert::showOKAlert(manageRecordDelegateText("Generate Audio failed!"), QString());
        return;
    }
    // The MP3 behind the play controls is about to be replaced; they come back when
    // checkGenerateSpeechEnd() refreshes the row.
    m_playView->hide();
    saveInfoToResource(m_selectedIndex, m_audioText->toPlainText());
    // The text file is written before the speech starts, so its absence shows that the save did
    // not succeed.
    if (!QFileInfo::exists(m_assistant->resourceList().at(m_selectedIndex).lrcFile()))
        LogAlert::showOKAlert(manageRecordDelegateText("Generate Audio failed!"), QString());
}

void ManageRecordDelegate::onInsertPage()
{
    if (!m_assistant->canInsertResource()) {
        LogAlert::showOKAlert(manageRecordDelegateText("You don't need to insert more page!"), QString());
        updateListButtons();
        return;
    }
    if (!isSpeechEnabled())
        return;
    // Takes the list's current row in case a queued rowChanged() has not run yet; -1 becomes 0.
    m_selectedIndex = std::max(0, m_tableView->currentRow());
    // Saved before the insertion, while m_selectedIndex still names the item that the pane belongs
    // to.
    saveCurrentInfo();
    m_assistant->insertResource(m_selectedIndex);
    // An insertion changes the labels of the rows as well as their number, so the list is built
    // anew.
    reloadRows();
    selectRow(m_selectedIndex);
    refreshRightViewAtRow(m_selectedIndex);
}

void ManageRecordDelegate::onRemovePage()
{
    const int row = m_tableView->currentRow();
    // The question comes first, so nothing is removed if the user keeps the job. The pane is not
    // saved, as its row is going away.
    if (!isSpeechEnabled() || !m_assistant->removeResource(row))
        return;
    m_player->stop();
    // The row that moves up into the gap is selected, or the new last one: with 5 rows, removing
    // row 1 stays at 1, and removing row 4 gives min(4, 3) = 3.
    m_selectedIndex = std::min(row, int(m_assistant->resourceList().size()) - 1);
    reloadRows();
    selectRow(m_selectedIndex);
    refreshRightViewAtRow(m_selectedIndex);
}

void ManageRecordDelegate::onMoveUpPage()
{
    const int row = m_tableView->currentRow();
    if (!m_assistant->moveResource(row, -1))
        return;
    // The selection follows the moved item. Labels come from positions, so the list needs no
    // reload.
    m_selectedIndex = row - 1;
    selectRow(m_selectedIndex);
    refreshRightViewAtRow(m_selectedIndex);
}

void ManageRecordDelegate::onMoveDownPage()
{
    const int row = m_tableView->currentRow();
    // A refused move leaves the selection and the pane untouched.
    if (!m_assistant->moveResource(row, 1))
        return;
    m_selectedIndex = row + 1;
    selectRow(m_selectedIndex);
    refreshRightViewAtRow(m_selectedIndex);
}

void ManageRecordDelegate::onApply()
{
    // If the user keeps the running job, the window stays open and nothing is saved.
    if (!isSpeechEnabled())
        return;
    saveCurrentInfo();
    accept();
}

void ManageRecordDelegate::onListen()
{
    // The same button starts and stops; its caption follows playingChanged.
    if (m_player->isPlaying()) {
        m_player->stop();
        return;
    }
    const AssistantResourceItem &item = m_assistant->resourceList().at(m_selectedIndex);
    QString error;
    if (!m_player->play(typeTag() == 0 ? item.mp3File() : m_txtFile->text(), &error))
        setNotice(error);
}

void ManageRecordDelegate::onSpeechText()
{
    if (m_voiceList.isEmpty())
        return;
    QString error;
    // Speaks the editor's present text, whether or not it has been saved.
    if (!m_player->speak(m_audioText->toPlainText(), chosenVoice(), &error))
        setNotice(error);
}

void ManageRecordDelegate::checkPlayStatus()
{
    // Playback can end by itself or through stop(); either way the timer is stopped here.
    if (!m_player->isPlaying()) {
        m_playTimer->stop();
        return;
    }
    const double position = m_player->position();
    m_lblPlayTime->setText(QStringLiteral("time:%1/%2").arg(QString::number(position, 'f', 3),
                                                             QString::number(m_duration, 'f', 3)));
    // The check on the duration avoids dividing by zero, and a slider held by the user is left
    // where it is. At 2.5 of 10 seconds the slider goes to 250.
    if (m_duration > 0 && !m_prgBar->isSliderDown())
        m_prgBar->setValue(int(position / m_duration * kSliderSteps));
}

void ManageRecordDelegate::onAdvanced()
{
    if (m_voiceList.isEmpty())
        return;
    EnginersInfoDelegate chooser(this);
    const VoiceAttributes voice = chosenVoice();
    // The chooser works on this very list, so its indexes fit the voice box, whose entries were
    // added in the same order.
    chooser.setVoiceList(&m_voiceList);
    chooser.setSelectedIndex(m_comEngines->currentIndex());
    chooser.setVolume(voice.volume());
    chooser.setSpeechRate(voice.rate());
    chooser.setDemoString(m_audioText->toPlainText());
    // Runs after the setters above, so that the list, choice and values are in place when the
    // voices are loaded.
    chooser.loadVoices();
    // Cancel keeps the voice chosen before.
    if (chooser.exec() == QDialog::Accepted)
        m_comEngines->setCurrentIndex(chooser.selectedIndex());
}

void ManageRecordDelegate::onSpeechOption()
{
    SpeechOptions options(this);
    // The address of the assistant's own options is passed, not a copy, and is set before the view
    // is loaded from it.
    options.setSpeechOptions(&m_assistant->speechOptions());
    options.loadDispViewInf();
    options.exec();
}

void ManageRecordDelegate::onBrowse()
{
    const QString path = QFileDialog::getOpenFileName(this, manageRecordDelegateText("Import MP3 file"), QString(),
                                                      manageRecordDelegateText("MP3 files") + QStringLiteral(" (*.mp3 *.MP3)"));
    // A cancelled file dialog returns an empty path, which must not replace the one already set.
    if (path.isEmpty())
        return;
    m_txtFile->setText(path);
    // Stored at once, as for a click on the type; the refresh below then reads the new path from
    // the field and shows its length.
    m_assistant->resourceList()[m_selectedIndex].setImportmp3File(path);
    checkChangeDetailView();
}
