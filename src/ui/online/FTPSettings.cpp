/*
 * Keeps one account record and one set of security choices behind a form, and writes both back
 * when the user confirms. The constructor fills the fields from the stored address and from what
 * the server store holds for that account. accept reads the fields into the same two members, then
 * saves from them. Until then edits live only in the widgets, so Cancel leaves the members and the
 * stored values as they were.
 */
#include "ui/online/FTPSettings.h"

#include "core/AppSettings.h"
#include "core/AppStrings.h"
#include "online/FTPServerStore.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString ftpSettingsText(const char *english)
{
    return loadAppText("FTPSettings-", english);
}
} // namespace

FTPSettings::FTPSettings(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(ftpSettingsText("FTP Settings"));
    setObjectName(QStringLiteral("ftpSettings"));
    const QString last = AppSettings::shareInstance().ftpString();
    if (!last.isEmpty())
        m_info.setFromURLString(last);
    // Both lookups take the account, so m_info must be filled from the stored address before them.
    // With nothing stored they run on a default account.
    FTPServerStore::restorePassword(m_info);
    m_security = FTPServerStore::security(m_info);

    m_address = new QLineEdit(m_info.ftpPath());
    m_address->setObjectName(QStringLiteral("ftpAddressField"));
    m_address->setPlaceholderText(ftpSettingsText("ftp://ftp.example.com/books"));
    // Port 0 means no port given and shows as an empty field. accept turns an empty field back
    // into 0, so the value survives a round trip.
    m_port = new QLineEdit(m_info.port() == 0 ? QString() : QString::number(m_info.port()));
    m_port->setObjectName(QStringLiteral("ftpPortField"));
    m_port->setMaximumWidth(90);
    // textEdited fires for the user's typing but not for setText, so the correction made in
    // onPortEdited does not call it again.
    connect(m_port, &QLineEdit::textEdited, this, &FTPSettings::onPortEdited);
    m_user = new QLineEdit(m_info.user());
    m_user->setObjectName(QStringLiteral("ftpUserField"));
    m_password = new QLineEdit(m_info.password());
    m_password->setObjectName(QStringLiteral("ftpPasswordField"));
    m_password->setEchoMode(QLineEdit::Password);

    m_allowPlain = new QCheckBox(ftpSettingsText("Allow unencrypted FTP with this server"));
    m_allowPlain->setObjectName(QStringLiteral("ftpAllowPlainBox"));
    m_allowPlain->setToolTip(
        ftpSettingsText("Without this, the connection must be encrypted (AUTH TLS) or it is not made."));
    m_allowPlain->setChecked(m_security.allowPlain);
    m_verify = new QCheckBox(ftpSettingsText("Check the server's certificate"));
    m_verify->setObjectName(QStringLiteral("ftpVerifyBox"));
    m_verify->setToolTip(
        ftpSettingsText("Turn off only for a server you trust that uses a certificate of its own making."));
    m_verify->setChecked(m_security.verifyCertificate);

    auto *form = new QFormLayout;
    form->addRow(ftpSettingsText("Address:"), m_address);
    form->addRow(ftpSettingsText("Port:"), m_port);
    form->addRow(ftpSettingsText("User:"), m_user);
    form->addRow(ftpSettingsText("Password:"), m_password);
    form->addRow(QString(), m_allowPlain);
    form->addRow(QString(), m_verify);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, this, &FTPSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FTPSettings::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(460, sizeHint().height());
}

void FTPSettings::onPortEdited(const QString &text)
{
    // The leading digits only; "0" when there are none.
    qsizetype digits = 0;
    while (digits < text.size() && text.at(digits).isDigit())
        ++digits;
    // Going through a number also drops leading zeros: "021x" keeps the three digits "021" and
    // becomes "21". Digits too large for an int convert to 0.
    const QString number = QString::number(text.left(digits).toInt());
    // Rewriting only on a difference leaves the cursor in place while the input is already in
    // order, since setText moves it to the end.
    if (number != text)
        m_port->setText(number);
}

void FTPSettings::accept()
{
    // The members are updated before anything is saved, because all three saves below read m_info.
    m_info.setFtpPath(m_address->text());
    m_info.setPort(m_port->text().toInt());
    m_info.setUser(m_user->text());
    m_info.setPassword(m_password->text());
    m_security.allowPlain = m_allowPlain->isChecked();
    m_security.verifyCertificate = m_verify->isChecked();
    AppSettings &settings = AppSettings::shareInstance();
    // With its port, which the plain account address leaves out.
    settings.setFtpString(m_info.historyEntryString());
    settings.saveSettings();
    FTPServerStore::savePassword(m_info);
    FTPServerStore::saveSecurity(m_info, m_security);
    // Closes the dialog last, so a caller that sees it accepted finds the new account and security
    // choices in the getters.
    QDialog::accept();
}
