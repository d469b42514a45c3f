/*
 * Asks for a password in a masked field and keeps the answer and the way the dialog ended in
 * members, which the caller reads once exec() has returned. The label, the accessible name and the
 * title all name the file, so they are rebuilt together whenever that name changes.
 */
#include "ui/pages/PDFPassword.h"

#include "core/AppStrings.h"
#include "ui/controls/OKCancelButtonBox.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PDFPassword::PDFPassword(QWidget *parent)
    : QDialog(parent)
    , m_lblInfo(new QLabel(this))
    , m_txtInput(new QLineEdit(this))
{
    m_lblInfo->setObjectName(QStringLiteral("lblInfo"));
    // The name comes from the file: never read as markup.
    m_lblInfo->setTextFormat(Qt::PlainText);
    m_lblInfo->setWordWrap(true);
    m_lblInfo->setMinimumWidth(320);
    m_txtInput->setObjectName(QStringLiteral("txtInput"));
    m_txtInput->setEchoMode(QLineEdit::Password);
    m_lblInfo->setBuddy(m_txtInput);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_lblInfo);
    layout->addWidget(m_txtInput);
    layout->addWidget(new OKCancelButtonBox(this));
    fillTexts();
}

void PDFPassword::setPdfName(const QString &name)
{
    m_pdfName = name;
    fillTexts();
}

// The name goes in after the lookup, so one text key serves all files. With no name set, the
// English line starts "The PDF is Encrypted".
void PDFPassword::fillTexts()
{
    const QString file = m_pdfName.isEmpty() ? QStringLiteral("PDF") : m_pdfName;
    const QString english = QStringLiteral("The {file} is Encrypted.Input the password to unlock.");
    const QString info =
        loadAppString(QStringLiteral("PDFPassword-") + english, english).replace(QLatin1String("{file}"), file);
    m_lblInfo->setText(info);
    m_txtInput->setAccessibleName(info);
    setWindowTitle(loadAppString(QStringLiteral("PDFPassword-unlock %@"), QStringLiteral("unlock %@"))
                       .replace(QLatin1String("%@"), file));
}

void PDFPassword::accept()
{
    m_password = m_txtInput->text();
    m_closeMode = 1;
    QDialog::accept();
}

void PDFPassword::reject()
{
    // Leaves m_password as it was, so password() counts only when closeMode() is 1.
    m_closeMode = 0;
    QDialog::reject();
}
