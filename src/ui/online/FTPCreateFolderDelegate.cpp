/*
 * Asks for a folder name and checks it against the connector's current listing before the dialog
 * may close as accepted. The text handler keeps OK in step with the field, accept() makes the
 * final checks, and the caller reads getDirName() afterwards. The connector is held by reference
 * and must outlive the dialog.
 */
#include "ui/online/FTPCreateFolderDelegate.h"

#include "core/AppStrings.h"
#include "online/FTPConnector.h"
#include "ui/controls/LogAlert.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString createFolderText(const char *english)
{
    return loadAppText("FTPCreateFolderD-", english);
}
} // namespace

FTPCreateFolderDelegate::FTPCreateFolderDelegate(const FTPConnector &connector, QWidget *parent)
    : QDialog(parent)
    , m_connector(connector)
{
    setWindowTitle(createFolderText("New Folder"));
    setObjectName(QStringLiteral("ftpCreateFolder"));
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("folderNameField"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setEnabled(false);
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text.contains(u':')) {
            // Setting the text fires textChanged again, and that second call updates the OK
            // button. "a:b" becomes "a%3Ab".
            m_name->setText(QString(text).replace(u':', QStringLiteral("%3A")));
            return;
        }
        m_ok->setEnabled(!text.isEmpty());
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &FTPCreateFolderDelegate::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &FTPCreateFolderDelegate::reject);
    auto *form = new QFormLayout;
    form->addRow(createFolderText("Folder name:"), m_name);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(360, sizeHint().height());
}

void FTPCreateFolderDelegate::accept()
{
    const QString name = m_name->text();
    if (name.isEmpty()) {
        LogAlert::showOKAlert(createFolderText("You can't create a directory with blank string!"), QString());
        return;
    }
    for (const FTPFileInfo &entry : m_connector.listing()) {
        // Only a directory with exactly the same name, case included, blocks the new one; a file
        // or link of that name doesn't.
        if (entry.isDirectory() && entry.name == name) {
            LogAlert::showOKAlert(fillAppText(createFolderText("The folder \"%@\" is existed!"), {name}),
                                  createFolderText("You can't create the exist folder!"));
            return;
        }
    }
    // Stored only after all checks, so a refused or cancelled dialog leaves getDirName() as it
    // was.
    m_dirName = name;
    QDialog::accept();
}
