#pragma once

#include <QDialog>

class BookSecurity;
class QComboBox;
class QLineEdit;

// Asks for a reader's name and password. Given a book's protection, the name
// is picked from its readers (the first one chosen, the password field empty);
// without one it is a plain prompt whose name can be typed, preset with
// setUser() and setPassword(). The caller runs it modally (exec()) and reads
// user() and password() when it ended with 1. Return answers OK, Escape Cancel.
class InputUserPassword : public QDialog
{
    Q_OBJECT
public:
    explicit InputUserPassword(QWidget *parent = nullptr);

    // Lists the names of the protection's readers in their order; null makes
    // a plain prompt. The list is read here: the protection is not kept.
    void setBookSecurity(const BookSecurity *security);
    // The window title; "Input Password" until set.
    QString title() const { return windowTitle(); }
    void setTitle(const QString &title);
    // The name and password shown, and after OK the ones typed. With a list
    // of readers only a listed name can be chosen.
    QString user() const { return m_user; }
    void setUser(const QString &user);
    QString password() const { return m_password; }
    void setPassword(const QString &password);
    // 1 after OK, 0 after Cancel.
    int closeMode() const { return m_closeMode; }

public slots:
    void accept() override;
    void reject() override;

private:
    void buildLayout();

    QComboBox *m_comBox;
    QLineEdit *m_txtPassword;
    QString m_user;
    QString m_password;
    int m_closeMode = 0;
};
