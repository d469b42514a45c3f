/*
 * Lets the user change a PasswordGenerator that the dialog holds by reference, so the generator
 * must outlive it. The constructor copies the class bits, length and excluded symbols into the
 * controls, and nothing flows back until accept() has passed its checks. Cancel therefore has
 * nothing to undo. accept() can refuse, ask, or pick the character classes at random before it
 * writes the three settings together.
 */
#include "ui/features/PGSettings.h"

#include "book/PasswordGenerator.h"
#include "core/AppStrings.h"
#include "ui/controls/LogAlert.h"
#include "ui/controls/OKCancelButtonBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
QString pgSettingsText(const char *english)
{
    return loadAppText("PGS-", english);
}

// Upper end of the length box, unless the generator arrives with a longer length.
constexpr int kStepperMax = 100;
// Below this accept() asks first: 7 brings up the question, 8 does not. The alert text spells out
// the 8 itself, so change both together.
constexpr int kRecommendedLength = 8;
} // namespace

PGSettings::PGSettings(PasswordGenerator &generator, QWidget *parent)
    : QDialog(parent)
    , m_generator(generator)
    , m_btnBigLettes(new QCheckBox(pgSettingsText("Upper-case letters"), this))
    , m_btnSmallLettes(new QCheckBox(pgSettingsText("Lower-case letters"), this))
    , m_btnNumbers(new QCheckBox(pgSettingsText("Digits"), this))
    , m_btnSymbols(new QCheckBox(pgSettingsText("Symbols"), this))
    , m_txtLength(new QSpinBox(this))
    , m_txtExcludeSymbols(new QLineEdit(this))
{
    // Has to run before the values are loaded: it sets the length range to 0 to 100, which would
    // otherwise undo the wider maximum set below.
    buildLayout();
    const quint32 type = generator.type();
    m_btnBigLettes->setChecked(type & PasswordGenerator::UpperCase);
    m_btnSmallLettes->setChecked(type & PasswordGenerator::LowerCase);
    m_btnNumbers->setChecked(type & PasswordGenerator::Digits);
    m_btnSymbols->setChecked(type & PasswordGenerator::Symbols);
    // A longer length from the settings file stays as it is.
    m_txtLength->setMaximum(std::max<int>(kStepperMax, int(std::min(generator.length(), PasswordGenerator::maxLength))));
    // A spin box clamps its value, so this must follow setMaximum. A length of 12 leaves the
    // maximum at 100; a length of 250 has raised it to 250, provided maxLength is no smaller.
    m_txtLength->setValue(int(generator.length()));
    m_txtExcludeSymbols->setText(generator.disableChars());
}

void PGSettings::buildLayout()
{
    setWindowTitle(pgSettingsText("Password Generator Settings"));
    m_btnBigLettes->setObjectName(QStringLiteral("btnBigLettes"));
    m_btnBigLettes->setToolTip(pgSettingsText("UpperCase Letters:A-Z"));
    m_btnSmallLettes->setObjectName(QStringLiteral("btnSmallLettes"));
    m_btnSmallLettes->setToolTip(pgSettingsText("LowerCase Letters:a-z"));
    m_btnNumbers->setObjectName(QStringLiteral("btnNumbers"));
    m_btnNumbers->setToolTip(pgSettingsText("Digits:0-9"));
    m_btnSymbols->setObjectName(QStringLiteral("btnSymbols"));
    m_btnSymbols->setToolTip(pgSettingsText("Symbols:%1").arg(PasswordGenerator::symbols()));
    m_txtLength->setObjectName(QStringLiteral("txtLength"));
    // Zero can be entered here; accept() is what turns it down.
    m_txtLength->setRange(0, kStepperMax);
    m_txtLength->setAccessibleName(pgSettingsText("Password length"));
    m_txtExcludeSymbols->setObjectName(QStringLiteral("txtExcludeSymbols"));
    m_txtExcludeSymbols->setAccessibleName(pgSettingsText("Symbols never used"));
    m_txtExcludeSymbols->setPlaceholderText(pgSettingsText("for example %1").arg(QStringLiteral("'\"`")));
    // Letters, digits and blanks cannot be excluded: only symbols stay.
    connect(m_txtExcludeSymbols, &QLineEdit::textEdited, this, [this](const QString &text) {
        // textEdited fires for user edits but not for setText, so writing the filtered text back
        // does not run this handler again. It is written back only if something was dropped, since
        // setText moves the cursor to the end.
        const QString kept = symbolsFilter(text);
        if (kept != text)
            m_txtExcludeSymbols->setText(kept);
    });

    auto *form = new QFormLayout;
    auto *classes = new QVBoxLayout;
    for (QCheckBox *box : {m_btnBigLettes, m_btnSmallLettes, m_btnNumbers, m_btnSymbols})
        classes->addWidget(box);
    form->addRow(pgSettingsText("Characters:"), classes);
    form->addRow(pgSettingsText("Length:"), m_txtLength);
    form->addRow(pgSettingsText("Never use:"), m_txtExcludeSymbols);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(new OKCancelButtonBox(this));
}

QString PGSettings::symbolsFilter(const QString &text)
{
    const QString symbols = PasswordGenerator::symbols();
    QString kept;
    // Repeated symbols are kept as often as they occur.
    for (const QChar c : text) {
        if (symbols.contains(c))
            kept += c;
    }
    return kept;
}

quint32 PGSettings::checkedType() const
{
    // Uses the same bits the constructor tests. No ticked box gives 0, which accept() handles as a
    // case of its own.
    return (m_btnBigLettes->isChecked() ? quint32(PasswordGenerator::UpperCase) : 0u)
           | (m_btnSmallLettes->isChecked() ? quint32(PasswordGenerator::LowerCase) : 0u)
           | (m_btnNumbers->isChecked() ? quint32(PasswordGenerator::Digits) : 0u)
           | (m_btnSymbols->isChecked() ? quint32(PasswordGenerator::Symbols) : 0u);
}

void PGSettings::accept()
{
    const int length = m_txtLength->value();
    // Each early return in this method keeps the dialog open with the generator untouched.
    if (length <= 0) {
        LogAlert::showOKAlert(QStringLiteral("The length of password is invalid!"),
                              QStringLiteral("the length of password should be larger than 0 is recommended!"));
        return;
    }
    // A true answer goes back to the dialog so the length can be changed; a false one carries on
    // with the short length. The question about the classes below works the other way round.
    if (length < kRecommendedLength
        && LogAlert::showOKCancelAlert(QStringLiteral("Please improve the strength of password!"),
                                       QStringLiteral("the length of password >= 8 is recommended!")))
        return;
    quint32 type = checkedType();
    if (type == 0) {
        if (!LogAlert::showOKCancelAlert(QStringLiteral("Auto select the type of password?"), QString()))
            return;
        // The upper bound of bounded() is exclusive, so the + 1 lets allClasses itself come up,
        // and starting at 1 rules out the empty type.
        type = QRandomGenerator::global()->bounded(1u, PasswordGenerator::allClasses + 1);
    }
    // No question or return follows from here, so the three settings change together or not at
    // all.
    m_generator.setType(type);
    m_generator.setLength(quint32(length));
    m_generator.setDisableChars(m_txtExcludeSymbols->text());
    // Set before QDialog::accept() emits its signals, so a slot connected to them already reads 1.
    m_closeMode = 1;
    QDialog::accept();
}

void PGSettings::reject()
{
    // Escape and the window's close button end here too.
    m_closeMode = 0;
    QDialog::reject();
}
