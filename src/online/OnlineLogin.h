#pragma once

#include <QObject>
#include <QString>

#include <optional>

class HttpProtocal;

// Logging in to the hosting service and creating an account there, without
// a window: checks the input, keeps the account settings (the password only
// when remembered, and then only in the SecretStore), sends the request and
// reports the outcome. A successful login fills OnlineAccount::current().
class OnlineLogin : public QObject
{
    Q_OBJECT
public:
    enum class Mode { CreateAccount = 0, LogIn = 1 };
    struct Problem
    {
        QString title;
        QString text;
    };

    explicit OnlineLogin(QObject *parent = nullptr);
    ~OnlineLogin() override;

    // Why the input cannot be sent, or nothing when it can. `verify` counts
    // only when creating an account.
    static std::optional<Problem> checkInput(Mode mode, const QString &email, const QString &password,
                                             const QString &verify = QString());

    // Both return the input problem and send nothing when there is one.
    std::optional<Problem> logIn(const QString &email, const QString &password, bool remember, bool autoLogin);
    std::optional<Problem> createAccount(const QString &email, const QString &password, const QString &verify);
    // The start-up login with the remembered account; false when there is
    // none to use (no e-mail or no remembered password, or turned off).
    bool logInWithRemembered();
    // The same whatever the start-up preference says, as a window that needs
    // the account does before it asks for it; a refusal is quiet.
    bool logInWithStored();
    // Logs in again with the account this run is logged in with, to read
    // its record anew; false when there is none. The settings stay as they are.
    bool refreshAccount();

    bool isPending() const { return m_pending != nullptr; }

signals:
    void loggedIn();
    // The service refused: its own message (may be empty).
    void refused(const QString &message);
    void connectionFailed(const QString &title, const QString &text);

private:
    void send(int command, const QString &email, const QString &password);
    void onReply();

    HttpProtocal *m_pending = nullptr;
    QString m_email;
    QString m_password;
    bool m_quietRefusal = false;
};
