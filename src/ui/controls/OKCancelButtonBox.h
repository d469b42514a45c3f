#pragma once

#include <QDialogButtonBox>

class QDialog;
class QPushButton;

// The OK and Cancel row of a small dialog: the buttons named "btnOK" and
// "btnCancel" with the localised words "OK" and "Cancel", OK the default
// (Return), wired to the dialog's accept() and reject() (Escape rejects).
class OKCancelButtonBox : public QDialogButtonBox
{
    Q_OBJECT
public:
    explicit OKCancelButtonBox(QDialog *dialog);

    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
};
