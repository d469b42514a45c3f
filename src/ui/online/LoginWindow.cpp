/*
 * Uses one set of fields for two tasks, logging in and creating an account, and swaps their
 * contents when the mode changes. The edit handlers store typed text under the current m_mode, and
 * setMode puts the stored text of the new mode back into the fields. onOK hands the input to
 * m_login, which either returns a problem at once or answers later through a signal. Between the
 * two the input controls are locked, and only the login signal closes the window as accepted.
 */
#include "ui/online/LoginWindow.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/OnlineSettings.h"
#include "online/UploadBook.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString loginText(const char *english)
{
    return loadAppText("LoginD-", english);
}
} // namespace

LoginWindow::LoginWindow(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(loginText("Online Account"));
    setObjectName(QStringLiteral("loginWindow"));
    const AppSettings &settings = AppSettings::shareInstance();
    m_loginEmail = settings.user();
    // A stored password is offered only when remembering is on; otherwise the field starts empty
    // even if the settings hold one.
    m_loginPassword = settings.rememberPassword() ? settings.password() : QString();

    m_createChoice = new QRadioButton(loginText("Create an account"));
    m_loginChoice = new QRadioButton(loginText("Log in"));
    m_loginChoice->setObjectName(QStringLiteral("loginChoice"));
    m_createChoice->setObjectName(QStringLiteral("createChoice"));
    auto *choices = new QHBoxLayout;
    choices->addWidget(m_loginChoice);
    choices->addWidget(m_createChoice);
    choices->addStretch();

    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("emailField"));
    m_email->setPlaceholderText(loginText("name@example.com"));
    m_password = new QLineEdit;
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setEchoMode(QLineEdit::Password);
    m_verifyField = new QLineEdit;
    m_verifyField->setObjectName(QStringLiteral("verifyField"));
    m_verifyField->setEchoMode(QLineEdit::Password);
    auto *form = m_form = new QFormLayout;
    form->addRow(loginText("E-mail:"), m_email);
    form->addRow(loginText("Password:"), m_password);
    form->addRow(loginText("Repeat password:"), m_verifyField);

    m_remember = new QCheckBox(loginText("Remember password"));
    m_remember->setObjectName(QStringLiteral("rememberBox"));
    m_remember->setChecked(settings.rememberPassword());
    m_autoLogin = new QCheckBox(loginText("Log in automatically at start-up"));
    m_autoLogin->setObjectName(QStringLiteral("autoLoginBox"));
    m_autoLogin->setChecked(!settings.disableAutoLogin());
    // Both boxes sit in one widget so that setMode can show or hide them together.
    m_optionsRow = new QWidget;
    auto *options = new QVBoxLayout(m_optionsRow);
    options->setContentsMargins(0, 0, 0, 0);
    options->addWidget(m_remember);
    options->addWidget(m_autoLogin);

    m_forget = new QLabel(QStringLiteral("<a href=\"reset\">%1</a>").arg(loginText("Forgot your password?")));
    m_forget->setObjectName(QStringLiteral("forgetLink"));
    m_forget->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The link target "reset" is only a placeholder: the label reports the click, and the handler
    // works out the real address. An address that was turned down comes back invalid, and the
    // click then does nothing.
    connect(m_forget, &QLabel::linkActivated, this, [] {
        const QUrl address = resetPasswordAddress();
        if (address.isValid())
            QDesktopServices::openUrl(address);
    });

    m_message = new QLabel;
    m_message->setObjectName(QStringLiteral("loginMessage"));
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: #b00020;"));
    m_message->hide();
    m_busy = new QProgressBar;
    // An empty range makes the bar show endless activity, as there is no measure of progress for a
    // login.
    m_busy->setRange(0, 0);
    m_busy->setTextVisible(false);
    m_busy->setMaximumHeight(8);
    m_busy->hide();

    auto *buttons = new QDialogButtonBox;
    m_ok = buttons->addButton(loginText("Login"), QDialogButtonBox::AcceptRole);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    // The button leads to onOK and not to accept, so the window stays open until the service has
    // answered.
    connect(m_ok, &QPushButton::clicked, this, &LoginWindow::onOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(form);
    layout->addWidget(m_optionsRow);
    layout->addWidget(m_forget);
    layout->addWidget(m_message);
    layout->addWidget(m_busy);
    layout->addWidget(buttons);
    setMinimumWidth(420);

    // textEdited reports the user's typing only. The setText calls here and in setMode therefore
    // do not come back through these handlers, and filling the fields on a mode change cannot
    // overwrite stored text.
    connect(m_email, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString filtered = UploadBook::filterAccountInput(text);
        if (filtered != text)
            m_email->setText(filtered);
        (m_mode == OnlineLogin::Mode::LogIn ? m_loginEmail : m_createEmail) = filtered;
    });
    connect(m_password, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString limited = UploadBook::limitPasswordLength(text);
        if (limited != text)
            m_password->setText(limited);
        (m_mode == OnlineLogin::Mode::LogIn ? m_loginPassword : m_createPassword) = limited;
    });
    connect(m_verifyField, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString limited = UploadBook::limitPasswordLength(text);
        if (limited != text)
            m_verifyField->setText(limited);
        m_verify = limited;
    });
    connect(m_remember, &QCheckBox::toggled, this, &LoginWindow::applyRememberRule);
    // One connection is enough: the two radio buttons exclude each other, so choosing either one
    // toggles this one.
    connect(m_loginChoice, &QRadioButton::toggled, this, [this](bool on) {
        setMode(on ? OnlineLogin::Mode::LogIn : OnlineLogin::Mode::CreateAccount);
    });
    connect(&m_login, &OnlineLogin::loggedIn, this, [this] {
        setBusy(false);
        accept();
    });
    connect(&m_login, &OnlineLogin::refused, this, [this](const QString &message) {
        setBusy(false);
        // The mode choices are disabled during a request, so the user cannot switch them and
        // m_mode still tells which request was refused.
        showProblem(m_mode == OnlineLogin::Mode::LogIn ? loginText("The service refused the login.")
                                                       : loginText("The account was not created."),
                    message);
    });
    connect(&m_login, &OnlineLogin::connectionFailed, this, [this](const QString &title, const QString &text) {
        setBusy(false);
        showProblem(title, text);
    });

    // Needed once by hand, because the boxes were set before the toggled signal was connected.
    // With remembering off and automatic login on in the settings, this clears and disables the
    // second box.
    applyRememberRule();
    setMode(m_loginEmail.isEmpty() ? OnlineLogin::Mode::CreateAccount : OnlineLogin::Mode::LogIn);
}

// Appends the page to the configured domain and returns an empty URL when OnlineSettings does not
// allow the result, so callers must check isValid before opening it.
QUrl LoginWindow::resetPasswordAddress()
{
    const QUrl address(OnlineSettings::domain() + QStringLiteral("/userLoad/reset_password.php"));
    return OnlineSettings::isAllowedAddress(address) ? address : QUrl();
}

void LoginWindow::setMode(OnlineLogin::Mode mode)
{
    // Set before the radio button is checked, because that can emit toggled and enter setMode
    // again with the same mode. The inner call finds the button already checked and goes no
    // deeper.
    m_mode = mode;
    const bool login = mode == OnlineLogin::Mode::LogIn;
    (login ? m_loginChoice : m_createChoice)->setChecked(true);
    m_ok->setText(login ? loginText("Login") : loginText("Create"));
    // Hides the whole row, label included, which hiding the field alone would not do.
    m_form->setRowVisible(m_verifyField, !login);
    m_optionsRow->setVisible(login);
    m_forget->setVisible(login);
    m_email->setText(login ? m_loginEmail : m_createEmail);
    m_password->setText(login ? m_loginPassword : m_createPassword);
    // The repeated password has a single copy, as only the create mode shows it. It is kept while
    // the login mode hides the row.
    m_verifyField->setText(m_verify);
    m_message->hide();
}

// Automatic login depends on a remembered password. Turning remembering off clears the second box;
// turning it on again enables that box but leaves it unchecked.
void LoginWindow::applyRememberRule()
{
    m_autoLogin->setEnabled(m_remember->isChecked());
    if (!m_remember->isChecked())
        m_autoLogin->setChecked(false);
}

void LoginWindow::onOK()
{
    m_message->hide();
    const std::optional<OnlineLogin::Problem> problem =
        m_mode == OnlineLogin::Mode::LogIn
            ? m_login.logIn(m_email->text(), m_password->text(), m_remember->isChecked(), m_autoLogin->isChecked())
            : m_login.createAccount(m_email->text(), m_password->text(), m_verifyField->text());
    // A problem returned here leaves the controls usable for another try. Without one the window
    // locks until a signal from m_login unlocks it, which counts on those signals arriving after
    // this call has returned.
    if (problem) {
        showProblem(problem->title, problem->text);
        return;
    }
    setBusy(true);
}

void LoginWindow::setBusy(bool busy)
{
    // Cancel is not in the list, so the user can still leave during a request. The casts give the
    // braced list a single element type, which the loop needs.
    for (QWidget *control : {static_cast<QWidget *>(m_ok), static_cast<QWidget *>(m_email),
                             static_cast<QWidget *>(m_password), static_cast<QWidget *>(m_verifyField),
                             static_cast<QWidget *>(m_remember), static_cast<QWidget *>(m_createChoice),
                             static_cast<QWidget *>(m_loginChoice)})
        control->setEnabled(!busy);
    // When unlocking, this enables the box for a moment regardless of the remember box;
    // applyRememberRule below then disables it again if remembering is off.
    m_autoLogin->setEnabled(!busy);
    m_busy->setVisible(busy);
    if (!busy)
        applyRememberRule();
}

void LoginWindow::showProblem(const QString &title, const QString &text)
{
    m_message->setText(text.isEmpty() ? title : title + QLatin1Char('\n') + text);
    m_message->show();
}
