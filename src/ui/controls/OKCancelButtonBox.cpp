/*
 * Lets the base class create both buttons, then names and labels them from a small table and
 * connects the box to the dialog. The dialog is both parent and receiver of the connections, so it
 * must not be null.
 */
#include "ui/controls/OKCancelButtonBox.h"

#include "core/AppStrings.h"

#include <QDialog>
#include <QPushButton>

OKCancelButtonBox::OKCancelButtonBox(QDialog *dialog)
    : QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog)
{
    const struct
    {
        QPushButton *button;
        const char *objectName;
        const char *word;
    } buttons[] = {{okButton(), "btnOK", "OK"}, {cancelButton(), "btnCancel", "Cancel"}};
    for (const auto &entry : buttons) {
        const QString word = QLatin1String(entry.word);
        entry.button->setObjectName(QLatin1String(entry.objectName));
        entry.button->setText(loadAppString(word, word));
        // Copied from the button after setText, so the accessible name is the localised word too.
        entry.button->setAccessibleName(entry.button->text());
    }
    okButton()->setDefault(true);
    // The box emits accepted and rejected according to its buttons' roles, so the buttons need no
    // connections of their own.
    connect(this, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    connect(this, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

QPushButton *OKCancelButtonBox::okButton() const
{
    return button(QDialogButtonBox::Ok);
}

QPushButton *OKCancelButtonBox::cancelButton() const
{
    return button(QDialogButtonBox::Cancel);
}
