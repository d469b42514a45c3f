/*
 * Shows the page-turn choice and the two pauses of a speech item and writes them back on OK. The
 * item is borrowed: setSpeechOptions() has to come before loadDispViewInf(), which loads the saved
 * settings into the item and fills the controls. Editing changes the controls alone; onOK()
 * converts the texts to milliseconds, stores the values and saves them, and Cancel skips that
 * step. With no item set, the dialog still opens and closes but loads and stores nothing.
 */
#include "ui/features/SpeechOptions.h"

#include "core/AppStrings.h"
#include "output/AssistantSpeechItem.h"
#include "output/SpeechOptionInput.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// The English text is both the end of the key and the second argument, so rewording it changes the
// key as well.
QString speechOptionsText(const char *english)
{
    return loadAppString(QStringLiteral("SpeechOptions-") + QLatin1String(english), QLatin1String(english));
}
} // namespace

SpeechOptions::SpeechOptions(QWidget *parent)
    : QDialog(parent)
    , m_btnAuto(new QRadioButton(speechOptionsText("Turn pages automatically"), this))
    , m_btnManual(new QRadioButton(speechOptionsText("The reader turns the pages"), this))
    , m_txtDelayTime(new QLineEdit(this))
    , m_txtMuteTime(new QLineEdit(this))
{
    setWindowTitle(speechOptionsText("Page-Turn Options"));
    setObjectName(QStringLiteral("SpeechOptions"));
    m_btnAuto->setObjectName(QStringLiteral("btnAuto"));
    m_btnManual->setObjectName(QStringLiteral("btnManual"));
    m_txtDelayTime->setObjectName(QStringLiteral("txtDelayTime"));
    m_txtMuteTime->setObjectName(QStringLiteral("txtMuteTime"));
    // Both radio buttons have this dialog as parent, so Qt keeps them exclusive: checking one
    // unchecks the other.
    m_btnAuto->setChecked(true);

    auto *times = new QFormLayout;
    times->addRow(speechOptionsText("Pause after a narration (seconds):"), m_txtDelayTime);
    times->addRow(speechOptionsText("Pause on a page without narration (seconds):"), m_txtMuteTime);
    times->setContentsMargins(24, 0, 0, 0);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(speechOptionsText("When a page's narration ends:"), this));
    layout->addWidget(m_btnAuto);
    layout->addLayout(times);
    layout->addWidget(m_btnManual);
    layout->addWidget(buttons);

    // Listening to one button is enough, as the other has the opposite state.
    connect(m_btnAuto, &QRadioButton::toggled, this, &SpeechOptions::updateFields);
    // textEdited comes from the user's typing, so the setText() in filterField() does not start
    // the filter again.
    connect(m_txtDelayTime, &QLineEdit::textEdited, this, [this] { filterField(m_txtDelayTime); });
    connect(m_txtMuteTime, &QLineEdit::textEdited, this, [this] { filterField(m_txtMuteTime); });
    connect(buttons, &QDialogButtonBox::accepted, this, &SpeechOptions::onOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void SpeechOptions::loadDispViewInf()
{
    if (m_speechOptions) {
        m_speechOptions->loadSettings();
        setSelectedByTag(m_speechOptions->playMode());
        m_txtDelayTime->setText(SpeechOptionInput::secondsText(m_speechOptions->defaultPauseTimeWhenFinished()));
        m_txtMuteTime->setText(SpeechOptionInput::secondsText(m_speechOptions->defaultPauseTimeWhenEmpty()));
    }
    updateFields();
}

// A tag other than 0 selects manual turns. updateFields() is called directly because toggled is
// not sent when the button was already checked.
void SpeechOptions::setSelectedByTag(int tag)
{
    (tag == 0 ? m_btnAuto : m_btnManual)->setChecked(true);
    updateFields();
}

int SpeechOptions::selectedTag() const
{
    return m_btnAuto->isChecked() ? 0 : 1;
}

void SpeechOptions::updateFields()
{
    m_txtDelayTime->setEnabled(m_btnAuto->isChecked());
    m_txtMuteTime->setEnabled(m_btnAuto->isChecked());
}

void SpeechOptions::filterField(QLineEdit *field)
{
    const QString cleaned = SpeechOptionInput::checkStringFrom(field->text());
    // Set only when it differs, because setText() moves the cursor to the end.
    if (cleaned != field->text())
        field->setText(cleaned);
}

void SpeechOptions::onOK()
{
    if (m_speechOptions) {
        m_speechOptions->setPlayMode(m_btnManual->isChecked() ? 1 : 0);
        // The fields are read even while disabled, so the pauses are stored in manual mode too.
        m_speechOptions->setDefaultPauseTimeWhenFinished(SpeechOptionInput::millisecondsFromSeconds(m_txtDelayTime->text()));
        m_speechOptions->setDefaultPauseTimeWhenEmpty(SpeechOptionInput::millisecondsFromSeconds(m_txtMuteTime->text()));
        m_speechOptions->saveSettings();
    }
    accept();
}
