#pragma once

#include "online/OnlineLogin.h"

#include <QDialog>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QWidget;

// The login window of the hosting service: log in (remember the password,
// log in at start-up) or create an account, which then logs in at once.
// Input problems and the service's refusals show in the window; it ends
// accepted once a login succeeded (OnlineAccount holds the account).
class LoginWindow : public QDialog
{
    Q_OBJECT
public:
    // Opens in the login mode when an e-mail is remembered, else in the create mode.
    explicit LoginWindow(QWidget *parent = nullptr);

    OnlineLogin::Mode mode() const { return m_mode; }
    void setMode(OnlineLogin::Mode mode);
    // The reset-password page of the service.
    static QUrl resetPasswordAddress();

private:
    void onOK();
    void setBusy(bool busy);
    void showProblem(const QString &title, const QString &text);
    void applyRememberRule();

    OnlineLogin m_login;
    OnlineLogin::Mode m_mode = OnlineLogin::Mode::LogIn;
    // Each mode keeps its own last input.
    QString m_loginEmail, m_loginPassword, m_createEmail, m_createPassword, m_verify;
    QRadioButton *m_createChoice = nullptr;
    QRadioButton *m_loginChoice = nullptr;
    QLineEdit *m_email = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_verifyField = nullptr;
    QFormLayout *m_form = nullptr;
    QWidget *m_optionsRow = nullptr;
    QCheckBox *m_remember = nullptr;
    QCheckBox *m_autoLogin = nullptr;
    QLabel *m_forget = nullptr;
    QLabel *m_message = nullptr;
    QProgressBar *m_busy = nullptr;
    QPushButton *m_ok = nullptr;
};
