/*
 * Lays out the update dialog and fills it from an UpdateManagement that it points to but does not
 * own. The constructor ends in the neutral state without a manager; setUpdateManagement brings the
 * versions, notes and check box state in through refreshView. The way back is done(), which hands
 * the check box to the manager however the dialog ends. Texts with %@ or braces are filled here,
 * after the lookup of the text.
 */
#include "ui/main/UpdateDelegate.h"

#include "core/AppStrings.h"
#include "online/OnlineSettings.h"
#include "online/UpdateManagement.h"
#include "platform/AppPaths.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString productName()
{
    const QString name = AppPaths::appName().trimmed();
    return loadAppString(name, name);
}

// The English text is part of the lookup key, so rewording it at a call also changes the key that
// is looked up.
QString updateDelegateText(const char *english)
{
    return loadAppString(QStringLiteral("UpdateD-") + QLatin1String(english), QLatin1String(english));
}
} // namespace

UpdateDelegate::UpdateDelegate(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("updateWindow"));
    setWindowTitle(updateDelegateText("Update %@").replace(QStringLiteral("%@"), productName()));
    m_imageView = new QLabel(this);
    m_imageView->setPixmap(QIcon(AppPaths::resourcePath(QStringLiteral("icons/sorvanestudio.svg"))).pixmap(64, 64));
    m_imageView->setAlignment(Qt::AlignTop);
    m_lblTitle = new QLabel(this);
    QFont titleFont = m_lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.2);
    m_lblTitle->setFont(titleFont);
    m_lblTitle->setWordWrap(true);
    m_lblVersion = new QLabel(this);
    m_textView = new QTextBrowser(this);
    // With links not opened, a click in the notes neither navigates away from them nor starts a
    // browser.
    m_textView->setOpenLinks(false);
    m_textView->setAccessibleName(updateDelegateText("Release notes"));
    m_btnIgnore = new QCheckBox(updateDelegateText("Do not remind me of this version"), this);
    m_btnUpdate = new QPushButton(updateDelegateText("Go to the download page"), this);
    m_btnUpdate->setDefault(true);
    m_btnClose = new QPushButton(updateDelegateText("Close"), this);
    m_btnClose->setObjectName(QStringLiteral("btnClose"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_btnUpdate, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_btnClose, QDialogButtonBox::RejectRole);
    // The buttons are connected one by one, not through the box's accepted signal, so accepting
    // happens inside onUpdate after the page was handed over.
    connect(m_btnUpdate, &QPushButton::clicked, this, &UpdateDelegate::onUpdate);
    connect(m_btnClose, &QPushButton::clicked, this, &QDialog::reject);

    auto *texts = new QVBoxLayout;
    texts->addWidget(m_lblTitle);
    texts->addWidget(m_lblVersion);
    texts->addWidget(m_textView, 1);
    texts->addWidget(m_btnIgnore);
    auto *top = new QHBoxLayout;
    top->addWidget(m_imageView);
    top->addLayout(texts, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);
    resize(520, 380);
    // Needs every widget above to exist; m_manager is still null, so this shows the placeholder
    // version.
    refreshView();
}

void UpdateDelegate::setUpdateManagement(UpdateManagement *manager)
{
    m_manager = manager;
    refreshView();
}

// Replaces one placeholder after the other: "{appName} {onlineVersion}{/n}New" with "App" and
// "2.1" becomes "App 2.1", a line break and "New". Unknown placeholders stay as they are.
QString UpdateDelegate::filledRecord(const QString &record, const QString &appName, const QString &appVersion,
                                     const QString &onlineVersion)
{
    QString filled = record;
    filled.replace(QStringLiteral("{/n}"), QStringLiteral("\n"));
    filled.replace(QStringLiteral("{appName}"), appName);
    filled.replace(QStringLiteral("{appVersion}"), appVersion);
    filled.replace(QStringLiteral("{onlineVersion}"), onlineVersion);
    return filled;
}

void UpdateDelegate::refreshView()
{
    // Without a manager the check box and the update button keep their state.
    if (!m_manager) {
        m_lblTitle->clear();
        m_lblVersion->setText(updateDelegateText("The lastest version:-.-.-"));
        m_textView->clear();
        return;
    }
    m_lblTitle->setText(updateDelegateText("An update to %@ is available.").replace(QStringLiteral("%@"), productName()));
    m_lblVersion->setText(updateDelegateText("The lastest version:%@").replace(QStringLiteral("%@"), m_manager->onlineVersion()));
    // Set as plain text, so markup in the record shows literally.
    m_textView->setPlainText(filledRecord(m_manager->recordString(), productName(), m_manager->appVersion(),
                                          m_manager->onlineVersion()));
    // Overwrites a tick that done() has not stored yet.
    m_btnIgnore->setChecked(m_manager->isIgnore());
    m_btnUpdate->setEnabled(!OnlineSettings::appHomePage().isEmpty());
}

void UpdateDelegate::onUpdate()
{
    const QUrl page(OnlineSettings::appHomePage());
    // Other schemes, such as file, are not handed to the desktop; the dialog is accepted either
    // way.
    if (page.isValid() && (page.scheme() == QLatin1String("https") || page.scheme() == QLatin1String("http")))
        QDesktopServices::openUrl(page);
    accept();
}

// QDialog leads accept, reject and closing a visible dialog through here, so one place stores the
// choice for both buttons, Escape and a close from outside.
void UpdateDelegate::done(int result)
{
    if (m_manager)
        m_manager->setIgnoreMessage(m_btnIgnore->isChecked());
    QDialog::done(result);
}
