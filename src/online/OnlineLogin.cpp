/*
 * Checks login input, stores the account settings and runs one request at a time against the
 * service. The login and registration calls end in send(), which keeps the e-mail and password
 * until onReply() reads the answer. A successful registration (command 1) goes on to a login
 * (command 2) with the same pair, and only a successful login fills the shared OnlineAccount.
 * m_quietRefusal is set before each send() and decides whether a refusal carries the service's
 * message.
 */
#include "online/OnlineLogin.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/HttpProtocal.h"
#include "online/OnlineAccount.h"
#include "online/OnlineUserInf.h"
#include "online/UploadBook.h"

namespace {
QString onlineLoginText(const char *english)
{
    return loadAppText("LoginD-", english);
}
} // namespace

OnlineLogin::OnlineLogin(QObject *parent)
    : QObject(parent)
{
}

OnlineLogin::~OnlineLogin()
{
    if (m_pending)
        m_pending->cancel();
}

// The first failed check wins, in the order address, password length, repeated password, so the
// caller gets one problem at a time.
std::optional<OnlineLogin::Problem> OnlineLogin::checkInput(Mode mode, const QString &email,
                                                            const QString &password, const QString &verify)
{
    if (!UploadBook::isValidEmail(email))
        return Problem{onlineLoginText("Invalid email address!"),
                       onlineLoginText("Please enter a valid email address (for example: name@example.com).")};
    if (UploadBook::checkPasswordLength(password) != 0)
        return Problem{onlineLoginText("Invalid password !"),
                       onlineLoginText("Password characters range 6-20 bytes .")};
    if (mode == Mode::CreateAccount && password != verify)
        return Problem{onlineLoginText("Invalid verify password !"),
                       onlineLoginText("Password verification does not match the password you entered.")};
    return std::nullopt;
}

std::optional<OnlineLogin::Problem> OnlineLogin::logIn(const QString &email, const QString &password,
                                                       bool remember, bool autoLogin)
{
    if (auto problem = checkInput(Mode::LogIn, email, password))
        return problem;
    // Stored before the request, so the e-mail stays even when the login fails.
    AppSettings &settings = AppSettings::shareInstance();
    settings.setRememberPassword(remember ? 1 : 0);
    // The stored flag is inverted: 0 turns auto login on, and only when remember and autoLogin are
    // both true. With remember off it is 1 whatever autoLogin says.
    settings.setDisableAutoLogin(remember && autoLogin ? 0 : 1);
    settings.setUser(email);
    // Not remembering stores an empty text over any password kept earlier.
    settings.setPassword(remember ? password : QString());
    settings.saveSettings();
    m_quietRefusal = false;
    send(2, email, password);
    return std::nullopt;
}

std::optional<OnlineLogin::Problem> OnlineLogin::createAccount(const QString &email, const QString &password,
                                                               const QString &verify)
{
    if (auto problem = checkInput(Mode::CreateAccount, email, password, verify))
        return problem;
    m_quietRefusal = false;
    send(1, email, password);
    return std::nullopt;
}

bool OnlineLogin::logInWithRemembered()
{
    const AppSettings &settings = AppSettings::shareInstance();
    if (settings.disableAutoLogin() || !settings.rememberPassword())
        return false;
    return logInWithStored();
}

bool OnlineLogin::logInWithStored()
{
    const AppSettings &settings = AppSettings::shareInstance();
    if (settings.user().isEmpty() || settings.password().isEmpty())
        return false;
    // A refusal still emits refused(), but with an empty message.
    m_quietRefusal = true;
    send(2, settings.user(), settings.password());
    return true;
}

bool OnlineLogin::refreshAccount()
{
    const OnlineAccount &account = OnlineAccount::current();
    if (account.email.isEmpty() || account.password.isEmpty())
        return false;
    m_quietRefusal = false;
    send(2, account.email, account.password);
    return true;
}

void OnlineLogin::send(int command, const QString &email, const QString &password)
{
    if (m_pending) {
        m_pending->cancel();
        m_pending->deleteLater();
    }
    // After a registration onReply() passes these same members back in, so both lines may assign a
    // string to itself, which QString allows.
    m_email = email;
    m_password = password;
    m_pending = new HttpProtocal(this);
    connect(m_pending, &HttpProtocal::receiveFinished, this, &OnlineLogin::onReply);
    UploadBook commands(*m_pending);
    if (command == 1)
        commands.registerUser(email, password);
    else
        commands.loginUser(email, password);
}

void OnlineLogin::onReply()
{
    HttpProtocal *reply = m_pending;
    if (!reply || sender() != reply)
        return;
    // Cleared before the follow-up login below, so send() does not cancel the reply still being
    // read, and before the signals, so slots see isPending() false.
    m_pending = nullptr;
    reply->deleteLater();
    const int command = reply->commandCode();
    if (reply->errorConnect()) {
        QString text = command == 1 ? onlineLoginText("Failed to create account!")
                                    : onlineLoginText("Failed to login!");
        if (!reply->error().isEmpty())
            text += QStringLiteral("\n\nError: ") + reply->error();
        emit connectionFailed(fillAppText(onlineLoginText("Connection:%i"), {QString::number(command)}), text);
        return;
    }
    const int status = reply->replyStatus();
    AppSettings &settings = AppSettings::shareInstance();
    if (command == 1) {
        if (status != 1) {
            emit refused(reply->replyText(QStringLiteral("Message")));
            return;
        }
        // A new account logs in at once; a refusal then stays quiet.
        m_quietRefusal = true;
        send(2, m_email, m_password);
        return;
    }
    if (status != 1) {
        // Only a refused login stores status 2; a failed connection has returned above and leaves
        // the stored status as it was.
        settings.setOnlineStatus(2);
        settings.saveSettings();
        if (!m_quietRefusal)
            emit refused(reply->replyText(QStringLiteral("Message")));
        else
            emit refused(QString());
        return;
    }
    OnlineAccount &account = OnlineAccount::current();
    // The shared account is filled and the status saved before loggedIn(), so slots can read both.
    // A reply without an Item passes a null element on, which gives a record with every field
    // missing.
    account.email = m_email;
    account.password = m_password;
    account.storeLoginRecord(OnlineUserInf::userInfoWithXmlString(
        reply->receiveXML().firstChildElement(QStringLiteral("Item"))));
    settings.setOnlineStatus(1);
    settings.saveSettings();
    emit loggedIn();
}
