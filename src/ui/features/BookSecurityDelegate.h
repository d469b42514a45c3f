#pragma once

#include "book/PasswordGenerator.h"

#include <QDialog>

#include <memory>

class BookSecurity;
class PropertyEditorRunner;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The book protection window: the mode (none, one password, a list of
// readers), the single password with its generator, the front pages left
// open, and the user list (its own window). It edits the protection it is
// given in place; OK also stores the choices as the user's defaults (the
// secrets go to the SecretStore, never into the file). The window says what
// the protection is worth: it keeps casual readers out, not determined ones.
//
// The single-password generator's choices are kept in "sp.pgSettings".
class BookSecurityDelegate : public QDialog
{
    Q_OBJECT
public:
    // The runner runs the user list window and the generator settings; none is owned.
    BookSecurityDelegate(BookSecurity &security, PropertyEditorRunner &runner, QWidget *parent = nullptr);
    ~BookSecurityDelegate() override;

    // The protection value of the template property for a mode: "No Security",
    // "Single Password" or the user-list form.
    static QString securityName(int securityType);
    // Runs the window on the shared protection and answers the property's
    // new value: the mode's name, with one blank added when the name equals
    // `currentValue` while the protection changed, so the change is announced.
    static QString runForProperty(const QString &currentValue, PropertyEditorRunner &runner);

    PasswordGenerator &passwordGenerator() { return m_generator; }

    void onGenerateSinglePassword();
    void onOpenPGSettings();
    void onEditUserList();
    void onSaveAsDefault();
    void onDefault();

public slots:
    void accept() override;

protected:
    void done(int result) override;

private:
    void buildLayout();
    void showSettings();
    void checkObjectStatus();
    void refreshUserInfo();
    void storeChoices();

    BookSecurity &m_security;
    PropertyEditorRunner &m_runner;
    PasswordGenerator m_generator;
    QButtonGroup *m_matSecurityType;
    QLineEdit *m_txtSinglePassword;
    QPushButton *m_btnRefreshSP;
    QPushButton *m_btnPGSettings;
    QButtonGroup *m_matProtectRange;
    QLineEdit *m_txtExdudeFrontPages;
    QLabel *m_lblUserInfo;
    QPushButton *m_btnEditUserInfo;
};
