#pragma once

#include "online/OnlineUserInf.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The seller details of the account: payment account, display name, the
// e-mail sent to buyers and the company details. It edits the record it is
// given in place, and only when it ends with OK; the caller sends it.
class AccountSettingDelegate : public QDialog
{
    Q_OBJECT
public:
    explicit AccountSettingDelegate(OnlineUserInf &userInfo, QWidget *parent = nullptr);

    // The buyer e-mail texts an account starts with.
    static QString defaultSubject();
    static QString defaultBody();

private:
    void loadSetting();
    void saveSetting();

    OnlineUserInf &m_userInfo;
    QLineEdit *m_account = nullptr;
    QLineEdit *m_displayName = nullptr;
    QLineEdit *m_subject = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QCheckBox *m_receiveCopy = nullptr;
    QLineEdit *m_companyName = nullptr;
    QLineEdit *m_companyLogo = nullptr;
    QLineEdit *m_companyDescription = nullptr;
    QLineEdit *m_companyWebsite = nullptr;
    QLineEdit *m_telephone = nullptr;
    QLineEdit *m_address = nullptr;
};
