#pragma once

#include "core/FTPInfo.h"
#include "online/FTPSession.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;

// The FTP account dialog: address, port, user and password, and how the
// connection to that server is secured. Starts from the last confirmed
// account; OK keeps the account as the last one (its password in the secret
// store) and the security choices for its server.
class FTPSettings : public QDialog
{
    Q_OBJECT
public:
    explicit FTPSettings(QWidget *parent = nullptr);

    // The account as entered (after OK).
    const FTPInfo &ftpInfo() const { return m_info; }
    FTPSecurity security() const { return m_security; }

    void accept() override;

private:
    void onPortEdited(const QString &text);

    FTPInfo m_info;
    FTPSecurity m_security;
    QLineEdit *m_address = nullptr;
    QLineEdit *m_port = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QCheckBox *m_allowPlain = nullptr;
    QCheckBox *m_verify = nullptr;
};
