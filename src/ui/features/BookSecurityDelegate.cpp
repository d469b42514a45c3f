/*
 * Lets the user choose how a book is protected, by nothing, one password or a list of readers, and
 * which pages that covers. showSettings carries the stored settings into the widgets and
 * storeChoices carries them back; between the two, checkObjectStatus enables only what suits the
 * chosen mode. The radio buttons' group ids are the BookSecurity values themselves, so they are
 * stored as they are. OK and Save as Default both store and write the settings file, while done
 * saves the password generator's settings. runForProperty opens the window for a property and
 * returns the text to keep there.
 */
#include "ui/features/BookSecurityDelegate.h"

#include "book/BookSecurity.h"
#include "book/PasswordGeneratorSettings.h"
#include "core/AppStrings.h"
#include "ui/controls/OKCancelButtonBox.h"
#include "ui/controls/PropertyEditorRunner.h"
#include "ui/features/PGSettings.h"
#include "ui/features/UsersListSecurity.h"

#include <QCheckBox>
#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
QString securityText(const char *english)
{
    return loadAppText("BookSecurityD-", english);
}

const QString kGeneratorFile = QStringLiteral("sp.pgSettings");

// The leading integer of a text in decimal; 0 without leading digits.
QString leadingInteger(const QString &text)
{
    // Nine digits at most are read, since 999999999 still fits an int and ten digits might not. So
    // 12ab gives 12, 007 gives 7 and ab gives 0.
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^\\d+")).match(text);
    return QString::number(match.hasMatch() ? match.captured().left(9).toInt() : 0);
}

// The button is made without a parent; it gets one when its layout belongs to a widget, or later
// when that layout is added to such a one. The tag becomes its id in the group, which allows one
// checked button even across different layouts.
QRadioButton *addChoice(QButtonGroup *group, QLayout *layout, const QString &text, int tag, const char *name)
{
    auto *button = new QRadioButton(text);
    button->setObjectName(QLatin1String(name));
    group->addButton(button, tag);
    layout->addWidget(button);
    return button;
}
} // namespace

BookSecurityDelegate::BookSecurityDelegate(BookSecurity &security, PropertyEditorRunner &runner, QWidget *parent)
    : QDialog(parent)
    , m_security(security)
    , m_runner(runner)
    , m_matSecurityType(new QButtonGroup(this))
    , m_txtSinglePassword(new QLineEdit(this))
    , m_btnRefreshSP(new QPushButton(securityText("Generate"), this))
    , m_btnPGSettings(new QPushButton(securityText("Settings..."), this))
    , m_matProtectRange(new QButtonGroup(this))
    , m_txtExdudeFrontPages(new QLineEdit(this))
    , m_lblUserInfo(new QLabel(this))
    , m_btnEditUserInfo(new QPushButton(securityText("Edit User List..."), this))
{
    PasswordGeneratorSettings(kGeneratorFile).load(m_generator);
    buildLayout();
    showSettings();
}

BookSecurityDelegate::~BookSecurityDelegate() = default;

void BookSecurityDelegate::buildLayout()
{
    setWindowTitle(securityText("Book Protection"));
    setObjectName(QStringLiteral("BookSecurityDelegate"));

    auto *modeBox = new QGroupBox(securityText("Protection"), this);
    modeBox->setObjectName(QStringLiteral("matSecurityType"));
    auto *modes = new QGridLayout(modeBox);
    auto *modeColumn = new QVBoxLayout;
    addChoice(m_matSecurityType, modeColumn, securityText("No protection"), BookSecurity::NoSecurity, "securityNone");
    addChoice(m_matSecurityType, modeColumn, securityText("One password for every reader"), BookSecurity::SinglePassword,
              "securitySingle");
    addChoice(m_matSecurityType, modeColumn, securityText("A list of readers with their own passwords"),
              BookSecurity::UsersList, "securityUsers");
    modes->addLayout(modeColumn, 0, 0, 1, 4);

    m_txtSinglePassword->setObjectName(QStringLiteral("txtSinglePassword"));
    m_txtSinglePassword->setAccessibleName(securityText("Password"));
    m_txtSinglePassword->setEchoMode(QLineEdit::Password);
    m_txtSinglePassword->setMinimumWidth(220);
    auto *show = new QCheckBox(securityText("Show"), modeBox);
    show->setObjectName(QStringLiteral("showPassword"));
    connect(show, &QCheckBox::toggled, this, [this](bool shown) {
        m_txtSinglePassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    });
    m_btnRefreshSP->setObjectName(QStringLiteral("btnRefreshSP"));
    m_btnPGSettings->setObjectName(QStringLiteral("btnPGSettings"));
    auto *passwordLabel = new QLabel(securityText("Password:"), modeBox);
    passwordLabel->setBuddy(m_txtSinglePassword);
    modes->addWidget(passwordLabel, 1, 0);
    modes->addWidget(m_txtSinglePassword, 1, 1);
    modes->addWidget(m_btnRefreshSP, 1, 2);
    modes->addWidget(m_btnPGSettings, 1, 3);
    modes->addWidget(show, 2, 1, Qt::AlignLeft);

    m_lblUserInfo->setObjectName(QStringLiteral("lblUserInfo"));
    m_btnEditUserInfo->setObjectName(QStringLiteral("btnEditUserInfo"));
    modes->addWidget(m_lblUserInfo, 3, 0);
    modes->addWidget(m_btnEditUserInfo, 3, 1, 1, 3, Qt::AlignLeft);

    auto *pagesBox = new QGroupBox(securityText("Protected pages"), this);
    pagesBox->setObjectName(QStringLiteral("matProtectRange"));
    auto *pages = new QVBoxLayout(pagesBox);
    addChoice(m_matProtectRange, pages, securityText("All pages"), BookSecurity::AllPages, "protectAll");
    auto *frontRow = new QHBoxLayout;
    addChoice(m_matProtectRange, frontRow, securityText("All but the first"), BookSecurity::ExceptFrontPages,
              "protectExcept");
    m_txtExdudeFrontPages->setObjectName(QStringLiteral("txtExdudeFrontPages"));
    m_txtExdudeFrontPages->setAccessibleName(securityText("Open front pages"));
    m_txtExdudeFrontPages->setMaximumWidth(80);
    frontRow->addWidget(m_txtExdudeFrontPages);
    frontRow->addWidget(new QLabel(securityText("pages"), pagesBox));
    frontRow->addStretch(1);
    pages->addLayout(frontRow);

    auto *note = new QLabel(securityText("The protection keeps casual readers out, not determined ones: anyone with "
                                         "the published files and time can recover the pages. Do not use it for "
                                         "secrets."),
                            this);
    note->setObjectName(QStringLiteral("protectionNote"));
    note->setWordWrap(true);

    auto *btnSaveAsDefault = new QPushButton(securityText("Save as Default"), this);
    btnSaveAsDefault->setObjectName(QStringLiteral("btnSaveAsDefault"));
    auto *btnDefault = new QPushButton(securityText("Defaults"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    auto *defaults = new QHBoxLayout;
    defaults->addWidget(btnSaveAsDefault);
    defaults->addWidget(btnDefault);
    defaults->addStretch(1);
    auto *buttons = new OKCancelButtonBox(this);
    defaults->addWidget(buttons);
    // Push buttons in a dialog are auto-default, so Enter in a text field could press one of
    // these, for instance Generate, and replace the password.
    for (QPushButton *button : {m_btnRefreshSP, m_btnPGSettings, m_btnEditUserInfo, btnSaveAsDefault, btnDefault})
        button->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(modeBox);
    layout->addWidget(pagesBox);
    layout->addWidget(note);
    layout->addLayout(defaults);

    // A switch toggles two buttons, one off and one on, so checkObjectStatus runs twice; it only
    // reads the checked ids and sets enabled states, so the repeat does no harm.
    connect(m_matSecurityType, &QButtonGroup::idToggled, this, &BookSecurityDelegate::checkObjectStatus);
    connect(m_matProtectRange, &QButtonGroup::idToggled, this, &BookSecurityDelegate::checkObjectStatus);
    connect(m_btnRefreshSP, &QPushButton::clicked, this, &BookSecurityDelegate::onGenerateSinglePassword);
    connect(m_btnPGSettings, &QPushButton::clicked, this, &BookSecurityDelegate::onOpenPGSettings);
    connect(m_btnEditUserInfo, &QPushButton::clicked, this, &BookSecurityDelegate::onEditUserList);
    connect(btnSaveAsDefault, &QPushButton::clicked, this, &BookSecurityDelegate::onSaveAsDefault);
    connect(btnDefault, &QPushButton::clicked, this, &BookSecurityDelegate::onDefault);
    // Keeps the field a plain number while typing: 3a turns into 3, and a lone letter into 0. An
    // empty field is left alone so it can be retyped. textEdited does not fire for setText, so the
    // correction does not call itself.
    connect(m_txtExdudeFrontPages, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (!text.isEmpty() && leadingInteger(text) != text)
            m_txtExdudeFrontPages->setText(leadingInteger(text));
    });
}

QString BookSecurityDelegate::securityName(int securityType)
{
    switch (securityType) {
    case BookSecurity::SinglePassword:
        return QStringLiteral("Single Password");
    case BookSecurity::UsersList:
        return QStringLiteral("<SecurityInfo><Security type=\"users\"/></SecurityInfo>");
    default:
        return QStringLiteral("No Security");
    }
}

QString BookSecurityDelegate::runForProperty(const QString &currentValue, PropertyEditorRunner &runner)
{
    std::shared_ptr<BookSecurity> shared = BookSecurity::shareInstance();
    if (!shared) {
        shared = std::make_shared<BookSecurity>();
        BookSecurity::setShareInstance(shared);
    }
    const QString digest = shared->settingsDigest();
    BookSecurityDelegate window(*shared, runner, runner.owner());
    // run must not return before the window is closed, since the window is local and its result is
    // read right after.
    runner.run(window);
    QString name = securityName(shared->securityType());
    // The name alone can hide a change: with a new password, Single Password stays Single
    // Password. The added space makes the returned text differ from the current value, so the
    // caller can see a change. If the current value already ends in that space, the bare name
    // differs from it anyway.
    if (name == currentValue && shared->settingsDigest() != digest)
        name += QLatin1Char(' ');
    return name;
}

void BookSecurityDelegate::showSettings()
{
    const int type = m_security.securityType();
    // button gives null for an id outside the group, so an unknown type is shown as no protection.
    QAbstractButton *mode = m_matSecurityType->button(type);
    (mode ? mode : m_matSecurityType->button(BookSecurity::NoSecurity))->setChecked(true);
    // Every range but AllPages is shown as the exception, so the button looked up below exists for
    // any stored value.
    const int range = m_security.pageProtectType() == BookSecurity::AllPages ? BookSecurity::AllPages
                                                                              : BookSecurity::ExceptFrontPages;
    m_matProtectRange->button(range)->setChecked(true);
    m_txtSinglePassword->setText(m_security.password());
    m_txtExdudeFrontPages->setText(m_security.exceptPages());
    // Called here as well, because checking a button that is already checked sends no signal.
    checkObjectStatus();
    refreshUserInfo();
}

void BookSecurityDelegate::checkObjectStatus()
{
    const int tag = m_matSecurityType->checkedId();
    const bool single = tag == BookSecurity::SinglePassword;
    m_txtSinglePassword->setEnabled(single);
    m_btnRefreshSP->setEnabled(single);
    m_btnPGSettings->setEnabled(single);
    m_btnEditUserInfo->setEnabled(tag == BookSecurity::UsersList);
    const bool rangeEnabled = tag != BookSecurity::NoSecurity;
    for (QAbstractButton *button : m_matProtectRange->buttons())
        button->setEnabled(rangeEnabled);
    // The count of open pages matters only with protection on and some pages left out. With
    // protection off the range buttons go grey but keep their choice.
    m_txtExdudeFrontPages->setEnabled(rangeEnabled && m_matProtectRange->checkedId() != BookSecurity::AllPages);
}

void BookSecurityDelegate::refreshUserInfo()
{
    m_lblUserInfo->setText(loadAppString(QStringLiteral("BookSecurityD-Users:"), QStringLiteral("Users:"))
                           + QString::number(m_security.usersList().size()));
}

void BookSecurityDelegate::onGenerateSinglePassword()
{
    m_generator.startGenerate();
    if (!m_generator.result().isEmpty())
        m_txtSinglePassword->setText(m_generator.result());
}

void BookSecurityDelegate::onOpenPGSettings()
{
    PGSettings sheet(m_generator, this);
    m_runner.run(sheet);
}

void BookSecurityDelegate::onEditUserList()
{
    UsersListSecurity users(m_security, m_runner, this);
    m_runner.run(users);
    // A readers' list with nobody in it is not kept as a mode: the choice falls back to no
    // protection, whether the last reader was removed or none was ever added.
    if (m_security.usersList().isEmpty()) {
        m_matSecurityType->button(BookSecurity::NoSecurity)->setChecked(true);
        checkObjectStatus();
    }
    refreshUserInfo();
}

// Everything is stored whatever the mode, so the password survives a switch to another one and
// back.
void BookSecurityDelegate::storeChoices()
{
    m_security.setSecurityType(m_matSecurityType->checkedId());
    m_security.setPassword(m_txtSinglePassword->text());
    m_security.setPageProtectType(m_matProtectRange->checkedId());
    m_security.setExceptPages(m_txtExdudeFrontPages->text());
}

void BookSecurityDelegate::onSaveAsDefault()
{
    storeChoices();
    m_security.saveToSettingsFile();
}

// Loads into the settings object first and then shows it, so choices made in the window but not
// yet stored are replaced.
void BookSecurityDelegate::onDefault()
{
    m_security.loadFromSettingsFile();
    showSettings();
}

void BookSecurityDelegate::accept()
{
    // OK thus makes the choices the defaults too. It must store before QDialog::accept, which ends
    // the dialog.
    onSaveAsDefault();
    QDialog::accept();
}

// QDialog sends accept and reject both through done, so the generator's settings are kept even
// when the window is cancelled.
void BookSecurityDelegate::done(int result)
{
    PasswordGeneratorSettings(kGeneratorFile).save(m_generator);
    QDialog::done(result);
}
