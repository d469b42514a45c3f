#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for the password of an encrypted PDF or a protected book. The caller
// sets pdfName(), runs the dialog modally (exec()) and reads password() when
// it ended with 1. Return answers OK, Escape Cancel; an empty password is an
// answer too, since some documents open with one.
class PDFPassword : public QDialog
{
    Q_OBJECT
public:
    explicit PDFPassword(QWidget *parent = nullptr);

    // What the info line and the title call the locked file; "PDF" when empty.
    QString pdfName() const { return m_pdfName; }
    void setPdfName(const QString &name);
    // The typed password, taken when OK closed the dialog.
    QString password() const { return m_password; }
    // 1 after OK, 0 after Cancel.
    int closeMode() const { return m_closeMode; }

public slots:
    void accept() override;
    void reject() override;

private:
    void fillTexts();

    QLabel *m_lblInfo;
    QLineEdit *m_txtInput;
    QString m_pdfName;
    QString m_password;
    int m_closeMode = 0;
};
