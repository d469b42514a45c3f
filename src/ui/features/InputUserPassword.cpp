/*
 * Prompts for a user name and password and keeps the answers for the caller to read once the
 * dialog has closed. setBookSecurity() chooses between a fixed list of names and a free text
 * field, and setUser() follows that choice. The members m_user and m_password take the typed
 * values in accept(), so a cancelled prompt leaves them as they were.
 */
#include "ui/features/InputUserPassword.h"

#include "book/BookSecurity.h"
#include "core/AppStrings.h"
#include "ui/controls/OKCancelButtonBox.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
QString inputUserPasswordLocalised(const QString &english)
{
    return loadAppString(QStringLiteral("InputUserP-") + english, english);
}
} // namespace

InputUserPassword::InputUserPassword(QWidget *parent)
    : QDialog(parent)
    , m_comBox(new QComboBox(this))
    , m_txtPassword(new QLineEdit(this))
{
    buildLayout();
    setTitle(inputUserPasswordLocalised(QStringLiteral("Input Password")));
    // Starts as the plain prompt, with a name that can be typed, until a protection is given.
    setBookSecurity(nullptr);
}

void InputUserPassword::buildLayout()
{
    m_comBox->setObjectName(QStringLiteral("comBox"));
    m_comBox->setMinimumContentsLength(24);
    // The width follows the 24 characters set above, not the longest name in the list.
    m_comBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A typed name is an answer, not a new entry of the list.
    m_comBox->setInsertPolicy(QComboBox::NoInsert);
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);

    auto *fields = new QFormLayout;
    const struct
    {
        QWidget *field;
        QString label;
    } rows[] = {{m_comBox, inputUserPasswordLocalised(QStringLiteral("User name:"))},
                {m_txtPassword, inputUserPasswordLocalised(QStringLiteral("Password:"))}};
    for (const auto &row : rows) {
        auto *label = new QLabel(row.label, this);
        label->setBuddy(row.field);
        QString name = label->text();
        // The accessible name is the label without its colon: "User name:" becomes "User name".
        row.field->setAccessibleName(name.remove(QLatin1Char(':')));
        fields->addRow(label, row.field);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(new OKCancelButtonBox(this));
}

void InputUserPassword::setBookSecurity(const BookSecurity *security)
{
    // Comes before setEditText() below, which needs an editable box.
    m_comBox->setEditable(security == nullptr);
    m_comBox->clear();
    if (!security) {
        m_comBox->setEditText(m_user);
        return;
    }
    for (const BookSecurityUser &entry : security->usersList())
        m_comBox->addItem(entry.user);
    // Takes over the name the box selected by itself, the first one; with no readers this is
    // empty.
    m_user = m_comBox->currentText();
    setPassword(QString());
}

void InputUserPassword::setTitle(const QString &title)
{
    setWindowTitle(title);
}

void InputUserPassword::setUser(const QString &user)
{
    if (m_comBox->isEditable()) {
        m_comBox->setEditText(user);
    } else {
        const int index = m_comBox->findText(user);
        // A name that is not listed leaves the present choice alone.
        if (index >= 0)
            m_comBox->setCurrentIndex(index);
    }
    // Read back from the box, so user() matches what is shown even when the name asked for was not
    // listed.
    m_user = m_comBox->currentText();
}

void InputUserPassword::setPassword(const QString &password)
{
    m_password = password;
    m_txtPassword->setText(password);
}

void InputUserPassword::accept()
{
    m_user = m_comBox->currentText();
    m_password = m_txtPassword->text();
    // Set before the base call, which closes the dialog and notifies listeners.
    m_closeMode = 1;
    QDialog::accept();
}

void InputUserPassword::reject()
{
    m_closeMode = 0;
    QDialog::reject();
}
