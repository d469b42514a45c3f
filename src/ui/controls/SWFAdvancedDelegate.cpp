/*
 * Keeps a time limit and a bit mask in two members and mirrors them in the dialog's controls. The
 * setters write a member and refresh the controls. The other way round, edits reach the members
 * only through updateValuesFromControls(), which accept() calls, so the getters do not see edits
 * in progress. reject() refreshes the controls from the unchanged members instead. Reading,
 * writing and translating the check boxes all go through the one table in flagBoxes().
 */
#include "ui/controls/SWFAdvancedDelegate.h"

#include "ui_SWFAdvancedDelegate.h"

#include "core/AppStrings.h"
#include "core/PreferencesSettings.h"

#include <QPushButton>

#include <limits>

namespace {

// The English text is also the tail of the lookup key, so rewording a text in the form changes its
// key too.
QString localised(const QString &english)
{
    return loadAppString(QStringLiteral("SWFAdvancedD-") + english, english);
}

// The leading whole number of a text (blanks and a sign allowed before it),
// 1 when that is 0 or less or there is none.
int maxTimeFromText(const QString &text)
{
    qsizetype position = 0;
    while (position < text.size() && text.at(position).isSpace())
        ++position;
    bool negative = false;
    if (position < text.size() && (text.at(position) == u'-' || text.at(position) == u'+')) {
        negative = text.at(position) == u'-';
        ++position;
    }
    // Stops growing at the largest int, so a long run of digits cannot overflow.
    qint64 value = 0;
    for (; position < text.size(); ++position) {
        const char16_t c = text.at(position).unicode();
        if (c < u'0' || c > u'9')
            break;
        // Worked out in 64 bits and then capped, so even 2147483647 * 10 + 9 fits. "12 s" gives 1,
        // then 12, and ends at the blank.
        value = qMin<qint64>(value * 10 + (c - u'0'), std::numeric_limits<int>::max());
    }
    if (negative || value <= 0)
        return 1;
    return int(value);
}

} // namespace

SWFAdvancedDelegate::SWFAdvancedDelegate(QWidget *parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::SWFAdvancedDelegate>())
{
    m_ui->setupUi(this);
    setWindowModality(Qt::WindowModal);
    // The button box creates its standard buttons itself, so they are named here, once setupUi()
    // has made them.
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Must follow setupUi(), as the form's own texts serve as lookup keys.
    localiseTexts();

    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &SWFAdvancedDelegate::accept);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &SWFAdvancedDelegate::reject);
    // The time limit only counts while giving up on slow pages is on.
    connect(m_ui->btnSelectQuit, &QCheckBox::toggled, m_ui->txtMaxTimeValue, &QWidget::setEnabled);
    updateControlsFromValues();
}

// Defined where Ui::SWFAdvancedDelegate is complete, which the unique_ptr needs to delete it.
SWFAdvancedDelegate::~SWFAdvancedDelegate() = default;

void SWFAdvancedDelegate::setSwfMaxTime(int seconds)
{
    m_swfMaxTime = seconds;
    // Refreshes every control, so ticks not yet accepted are lost too.
    updateControlsFromValues();
}

void SWFAdvancedDelegate::setSwfTryFlag(int flags)
{
    m_swfTryFlag = flags;
    updateControlsFromValues();
}

void SWFAdvancedDelegate::updateControlsFromValues()
{
    m_ui->txtMaxTimeValue->setText(QString::number(m_swfMaxTime));
    for (const FlagBox &flag : flagBoxes())
        flag.box->setChecked(m_swfTryFlag & flag.bit);
    // toggled() is sent only on a change, so a box that already had the right state would leave
    // the field's enabled state unset.
    m_ui->txtMaxTimeValue->setEnabled(m_ui->btnSelectQuit->isChecked());
}

void SWFAdvancedDelegate::updateValuesFromControls()
{
    m_swfMaxTime = maxTimeFromText(m_ui->txtMaxTimeValue->text());
    // Rebuilt from zero, so bits without a check box are dropped: 51 (1 + 2 + 16 + 32) stays 51,
    // and 64 + 51 becomes 51.
    int flags = 0;
    for (const FlagBox &flag : flagBoxes()) {
        if (flag.box->isChecked())
            flags += flag.bit;
    }
    m_swfTryFlag = flags;
}

void SWFAdvancedDelegate::loadFromPreferences(const PreferencesSettings &preferences)
{
    setSwfMaxTime(preferences.valueAtIndex(PreferencesSettings::Item::iSWFMaxTime).toInt());
    setSwfTryFlag(preferences.valueAtIndex(PreferencesSettings::Item::iSWFTryFlag).toInt());
}

// Writes the members, not what the controls show at the moment.
void SWFAdvancedDelegate::storeInPreferences(PreferencesSettings &preferences) const
{
    preferences.setValue(m_swfMaxTime, PreferencesSettings::Item::iSWFMaxTime);
    preferences.setValue(m_swfTryFlag, PreferencesSettings::Item::iSWFTryFlag);
}

void SWFAdvancedDelegate::accept()
{
    // Mode and values are settled before QDialog::accept(), whose signals may run handlers that
    // read them.
    m_closeMode = 1;
    updateValuesFromControls();
    // The field shows what was taken ("0" was taken as 1).
    updateControlsFromValues();
    QDialog::accept();
}

void SWFAdvancedDelegate::reject()
{
    m_closeMode = 0;
    // The controls go back to the caller's values, so the sheet shows them if opened again.
    updateControlsFromValues();
    QDialog::reject();
}

// The bits must stay distinct powers of two, since they are added up when read and tested singly
// when shown.
QList<SWFAdvancedDelegate::FlagBox> SWFAdvancedDelegate::flagBoxes() const
{
    return {
        {m_ui->btnRemoveClipLayer, 1},
        {m_ui->btnConvert2Bitmaps, 2},
        {m_ui->btnShapeOnly, 4},
        {m_ui->btnAllFonts, 8},
        {m_ui->btnSelectQuit, 16},
        {m_ui->btnFaultTolerance, 32},
    };
}

void SWFAdvancedDelegate::localiseTexts()
{
    setWindowTitle(localised(windowTitle()));
    for (QLabel *label : {m_ui->lblTitle, m_ui->lblMaxTime, m_ui->lblUnit})
        label->setText(localised(label->text()));
    for (const FlagBox &flag : flagBoxes()) {
        flag.box->setText(localised(flag.box->text()));
        flag.box->setAccessibleName(flag.box->text());
    }
    m_ui->txtMaxTimeValue->setAccessibleName(m_ui->lblMaxTime->text());
    m_ui->buttonBox->button(QDialogButtonBox::Ok)->setText(localised(QStringLiteral("OK")));
    m_ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(localised(QStringLiteral("Cancel")));
}
