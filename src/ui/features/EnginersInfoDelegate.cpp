/*
 * Lets the user pick a voice from a table, adjust its rate and volume, and hear a sample.
 * setVoiceList comes first, then loadVoices, which fills the table from the list. The dialog works
 * on the caller's list through a pointer: m_selectedIndex tells which voice is in hand, while
 * m_speechRate and m_volume follow the two fields. Choosing another row writes the fields into the
 * voice being left and then loads the new one.
 */
#include "ui/features/EnginersInfoDelegate.h"

#include "core/AppStrings.h"
#include "output/SpeechOptionInput.h"
#include "ui/features/NarrationPlayer.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
QString enginersInfoDelegateText(const char *english)
{
    return loadAppString(QStringLiteral("EnginersInfoD-") + QLatin1String(english), QLatin1String(english));
}

// Rounds to one digit after the point: 175 becomes "175.0" and 0.26 becomes "0.3".
QString oneDecimal(float value)
{
    return QString::number(double(value), 'f', 1);
}
} // namespace

EnginersInfoDelegate::EnginersInfoDelegate(QWidget *parent)
    : QDialog(parent)
    , m_voiceTableView(new QTableWidget(0, 4, this))
    , m_txtRate(new QLineEdit(this))
    , m_txtVolume(new QLineEdit(this))
    , m_btnSelect(new QPushButton(enginersInfoDelegateText("Select"), this))
    , m_lblNotice(new QLabel(this))
    , m_player(new NarrationPlayer(this))
{
    setWindowTitle(enginersInfoDelegateText("Voices"));
    setObjectName(QStringLiteral("EnginersInfoDelegate"));
    resize(620, 460);
    m_voiceTableView->setObjectName(QStringLiteral("voiceTableView"));
    m_voiceTableView->setHorizontalHeaderLabels({enginersInfoDelegateText("Name"), enginersInfoDelegateText("Age"), enginersInfoDelegateText("Gender"), enginersInfoDelegateText("Language")});
    m_voiceTableView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_voiceTableView->verticalHeader()->hide();
    m_voiceTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_voiceTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_voiceTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_txtRate->setObjectName(QStringLiteral("txtRate"));
    m_txtVolume->setObjectName(QStringLiteral("txtVolume"));
    m_btnSelect->setObjectName(QStringLiteral("btnSelect"));
    m_lblNotice->setObjectName(QStringLiteral("lblNotice"));
    m_lblNotice->setWordWrap(true);
    auto *btnDefault = new QPushButton(enginersInfoDelegateText("Default"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    auto *btnDemo = new QPushButton(enginersInfoDelegateText("Play Demo"), this);
    btnDemo->setObjectName(QStringLiteral("btnDemo"));
    auto *btnCancel = new QPushButton(enginersInfoDelegateText("Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto *values = new QFormLayout;
    values->addRow(enginersInfoDelegateText("Rate (words per minute):"), m_txtRate);
    values->addRow(enginersInfoDelegateText("Volume (0 to 1):"), m_txtVolume);
    auto *valueButtons = new QHBoxLayout;
    valueButtons->addWidget(btnDefault);
    valueButtons->addWidget(btnDemo);
    valueButtons->addStretch();
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_btnSelect, QDialogButtonBox::AcceptRole);
    buttons->addButton(btnCancel, QDialogButtonBox::RejectRole);
    m_btnSelect->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_voiceTableView, 1);
    layout->addLayout(values);
    layout->addLayout(valueButtons);
    layout->addWidget(m_lblNotice);
    layout->addWidget(buttons);

    connect(m_voiceTableView, &QTableWidget::itemSelectionChanged, this, &EnginersInfoDelegate::selectionChanged);
    connect(m_voiceTableView, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    // textEdited is sent for typing and not for setText, so filling the fields from code does not
    // lead back into fieldEdited.
    connect(m_txtRate, &QLineEdit::textEdited, this, [this] { fieldEdited(m_txtRate); });
    connect(m_txtVolume, &QLineEdit::textEdited, this, [this] { fieldEdited(m_txtVolume); });
    connect(btnDefault, &QPushButton::clicked, this, &EnginersInfoDelegate::onDefault);
    connect(btnDemo, &QPushButton::clicked, this, &EnginersInfoDelegate::onPlayDemo);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // finished follows accept and reject alike, so a demo still playing stops however the dialog
    // ends.
    connect(this, &QDialog::finished, m_player, &NarrationPlayer::stop);
}

// Just the pointer is stored, so the list must outlive its use here. Null is allowed and counts as
// no voices.
void EnginersInfoDelegate::setVoiceList(QList<VoiceAttributes> *voices)
{
    m_voiceList = voices;
}

void EnginersInfoDelegate::loadVoices()
{
    m_txtRate->setText(oneDecimal(m_speechRate));
    m_txtVolume->setText(oneDecimal(m_volume));
    const int count = m_voiceList ? int(m_voiceList->size()) : 0;
    // Without the blocker, selectRow would lead to selectionChanged, which would replace the rate
    // and volume just shown with those stored in the voice.
    const QSignalBlocker blocker(m_voiceTableView);
    m_voiceTableView->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const VoiceAttributes &voice = m_voiceList->at(row);
        const QStringList cells{voice.name(), QString::number(voice.age()), voice.gender(), voice.locale()};
        for (int column = 0; column < cells.size(); ++column)
            m_voiceTableView->setItem(row, column, new QTableWidgetItem(cells.at(column)));
    }
    // An index outside the list, such as one left from a longer list, falls back to the first row.
    if (m_selectedIndex < 0 || m_selectedIndex >= count)
        m_selectedIndex = 0;
    if (count > 0) {
        m_voiceTableView->selectRow(m_selectedIndex);
        m_voiceTableView->scrollToItem(m_voiceTableView->item(m_selectedIndex, 0));
    }
    m_btnSelect->setEnabled(count > 0);
}

void EnginersInfoDelegate::selectionChanged()
{
    const int row = m_voiceTableView->currentRow();
    if (!m_voiceList || row < 0 || row >= m_voiceList->size())
        return;
    // Has to happen before showValuesOf overwrites the fields. Going from row 0 to row 2 with
    // "200.0" as the rate puts 200 into voice 0, then shows voice 2. An empty field reads as 0.
    if (row != m_selectedIndex && m_selectedIndex >= 0 && m_selectedIndex < m_voiceList->size()) {
        // The values typed for the voice being left are kept in it.
        VoiceAttributes &left = (*m_voiceList)[m_selectedIndex];
        if (left.volume() != m_txtVolume->text().toFloat())
            left.setVolume(m_txtVolume->text().toFloat());
        if (left.rate() != m_txtRate->text().toFloat())
            left.setRate(m_txtRate->text().toFloat());
    }
    m_selectedIndex = row;
    showValuesOf(row);
}

// The row must be valid for at(), and both callers check it first. The members take the exact
// values while the fields show them rounded.
void EnginersInfoDelegate::showValuesOf(int row)
{
    const VoiceAttributes &voice = m_voiceList->at(row);
    m_txtRate->setText(oneDecimal(voice.rate()));
    m_txtVolume->setText(oneDecimal(voice.volume()));
    m_speechRate = voice.rate();
    m_volume = voice.volume();
}

// Cleans the text by the rule for its field and keeps the number for the demo; the voice in the
// list is not changed yet. setText moves the cursor to the end, so it is called just when cleaning
// changed something.
void EnginersInfoDelegate::fieldEdited(QLineEdit *field)
{
    const QString cleaned = field == m_txtVolume ? SpeechOptionInput::checkVolumeInput(field->text())
                                                 : SpeechOptionInput::checkFloatInput(field->text());
    if (cleaned != field->text())
        field->setText(cleaned);
    (field == m_txtVolume ? m_volume : m_speechRate) = cleaned.toFloat();
}

// Puts the defaults into the list's voice at once, without waiting for Select, and then shows them
// from there.
void EnginersInfoDelegate::onDefault()
{
    if (!m_voiceList || m_selectedIndex < 0 || m_selectedIndex >= m_voiceList->size())
        return;
    VoiceAttributes &voice = (*m_voiceList)[m_selectedIndex];
    voice.setRate(VoiceAttributes::kDefaultRate);
    voice.setVolume(VoiceAttributes::kDefaultVolume);
    showValuesOf(m_selectedIndex);
}

void EnginersInfoDelegate::onPlayDemo()
{
    if (!m_voiceList || m_selectedIndex < 0 || m_selectedIndex >= m_voiceList->size())
        return;
    // The demo speaks a copy, so values typed but not yet stored are heard while the list stays as
    // it is.
    VoiceAttributes voice = m_voiceList->at(m_selectedIndex);
    voice.setRate(m_speechRate);
    voice.setVolume(m_volume);
    // A demo text of nothing but spaces counts as empty and gives the built-in sentence.
    const QString demo = m_demoString.trimmed().isEmpty()
        ? enginersInfoDelegateText("Hello, this is how I read your book.") : m_demoString;
    QString error;
    m_lblNotice->setText(m_player->speak(demo, voice, &error) ? QString() : error);
}
