/*
 * Edits the seller fields of an OnlineUserInf through a modal form. The constructor builds the
 * fields and then copies the record into them; OK copies them back before accepting, and Cancel
 * leaves the record alone. Both directions list the same fields, so a new one needs a widget, a
 * line in loadSetting and a line in saveSetting.
 */
#include "ui/online/AccountSettingDelegate.h"

#include "core/AppStrings.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The English text is also the lookup key behind the prefix, so a changed wording looks up another
// key.
QString accountSettingText(const char *english)
{
    return loadAppText("AccountSettingD-", english);
}

// Returns an edit without a parent; adding it to a form row hands it to the group box.
QLineEdit *field(const char *name)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(name));
    return edit;
}
} // namespace

// Keeps a reference to the record, so the record must outlive the dialog. Nothing is written to it
// before OK.
AccountSettingDelegate::AccountSettingDelegate(OnlineUserInf &userInfo, QWidget *parent)
    : QDialog(parent)
    , m_userInfo(userInfo)
{
    setObjectName(QStringLiteral("accountSettings"));
    setWindowTitle(accountSettingText("Account Settings"));

    m_account = field("txtAccount");
    m_account->setPlaceholderText(accountSettingText("The PayPal account that receives payments"));
    m_displayName = field("txtDisplayName");
    m_subject = field("txtESubject");
    m_message = new QPlainTextEdit;
    m_message->setObjectName(QStringLiteral("messageView"));
    // Tab moves on to the next field here and does not put a tab character into the e-mail text.
    m_message->setTabChangesFocus(true);
    m_message->setFixedHeight(90);
    m_receiveCopy = new QCheckBox(accountSettingText("Send me a copy of every order e-mail"));
    m_receiveCopy->setObjectName(QStringLiteral("btnReceiveCopy"));
    auto *sale = new QGroupBox(accountSettingText("Selling"));
    auto *saleForm = new QFormLayout(sale);
    saleForm->addRow(accountSettingText("Payment account:"), m_account);
    saleForm->addRow(accountSettingText("Display name:"), m_displayName);
    saleForm->addRow(accountSettingText("E-mail subject:"), m_subject);
    saleForm->addRow(accountSettingText("E-mail text:"), m_message);
    // The empty label keeps the check box in line with the fields above.
    saleForm->addRow(QString(), m_receiveCopy);

    m_companyName = field("txtCName");
    m_companyLogo = field("txtCLogo");
    m_companyLogo->setPlaceholderText(accountSettingText("Address of the logo picture"));
    m_companyDescription = field("txtCDescription");
    m_companyWebsite = field("txtCWebsite");
    m_telephone = field("txtCTelephone");
    m_address = field("txtCAddress");
    auto *company = new QGroupBox(accountSettingText("Company"));
    auto *companyForm = new QFormLayout(company);
    companyForm->addRow(accountSettingText("Name:"), m_companyName);
    companyForm->addRow(accountSettingText("Logo:"), m_companyLogo);
    companyForm->addRow(accountSettingText("Description:"), m_companyDescription);
    companyForm->addRow(accountSettingText("Web site:"), m_companyWebsite);
    companyForm->addRow(accountSettingText("Telephone:"), m_telephone);
    companyForm->addRow(accountSettingText("Address:"), m_address);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    // Saving comes first, so a caller that sees Accepted from exec() finds the record already
    // changed.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        saveSetting();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(sale);
    layout->addWidget(company);
    layout->addWidget(buttons);
    // The height is taken after the layout is filled, so it covers both groups and the buttons.
    resize(520, sizeHint().height());
    // Last, because it writes into nearly every widget made above.
    loadSetting();
}

// The text in braces is returned as it stands; nothing here fills it in. The text does not go
// through the translation lookup.
QString AccountSettingDelegate::defaultSubject()
{
    return QStringLiteral("Thank you for order {book_name}");
}

// Carries two placeholders, {first_name} and {invoice}, which are left unfilled as in the subject.
QString AccountSettingDelegate::defaultBody()
{
    return QStringLiteral("Dear {first_name},Thank you for your purchase, Your Invoice ID is {invoice}.");
}

void AccountSettingDelegate::loadSetting()
{
    const auto load = [this](QLineEdit *edit, OnlineUserInf::Field field) {
        // A value missing from the record leaves the edit as it is, which is empty in a new
        // dialog.
        if (const std::optional<QString> value = m_userInfo.value(field))
            edit->setText(*value);
    };
    load(m_account, OnlineUserInf::UserPaypalAccount);
    load(m_displayName, OnlineUserInf::UserDisplayName);
    load(m_subject, OnlineUserInf::UserSubjectEmail);
    if (const std::optional<QString> body = m_userInfo.value(OnlineUserInf::UserBodyEmail))
        m_message->setPlainText(*body);
    // A text that is no number counts as 0, so an empty value leaves the box unticked, as "0"
    // does.
    m_receiveCopy->setChecked(m_userInfo.text(OnlineUserInf::UserIsRelay).toInt() != 0);
    load(m_companyName, OnlineUserInf::UserCompanyName);
    load(m_companyLogo, OnlineUserInf::UserCompanyLogo);
    load(m_companyDescription, OnlineUserInf::UserCompanyDescription);
    load(m_companyWebsite, OnlineUserInf::UserCompanyWebSite);
    load(m_telephone, OnlineUserInf::UserTel);
    load(m_address, OnlineUserInf::UserAdds);
}

// Writes each field whether it was edited or not, so OK turns a missing value into an empty one.
// The texts are stored as typed, without trimming or checks.
void AccountSettingDelegate::saveSetting()
{
    m_userInfo.setValue(OnlineUserInf::UserPaypalAccount, m_account->text());
    m_userInfo.setValue(OnlineUserInf::UserDisplayName, m_displayName->text());
    m_userInfo.setValue(OnlineUserInf::UserSubjectEmail, m_subject->text());
    m_userInfo.setValue(OnlineUserInf::UserBodyEmail, m_message->toPlainText());
    m_userInfo.setValue(OnlineUserInf::UserCompanyName, m_companyName->text());
    m_userInfo.setValue(OnlineUserInf::UserCompanyLogo, m_companyLogo->text());
    m_userInfo.setValue(OnlineUserInf::UserCompanyDescription, m_companyDescription->text());
    m_userInfo.setValue(OnlineUserInf::UserCompanyWebSite, m_companyWebsite->text());
    m_userInfo.setValue(OnlineUserInf::UserTel, m_telephone->text());
    m_userInfo.setValue(OnlineUserInf::UserAdds, m_address->text());
    // Stored as "1" or "0"; a record that came with "2" shows a tick and leaves with "1".
    m_userInfo.setValue(OnlineUserInf::UserIsRelay, QString::number(m_receiveCopy->isChecked() ? 1 : 0));
}
