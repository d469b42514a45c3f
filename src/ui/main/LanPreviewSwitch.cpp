/*
 * Ties a checkable action to the server's LAN preview and shows the resulting address as text and
 * as a QR code. Changes go through setOn, which stores the choice, tells the server and ends in
 * refreshAddress; takeSetting feeds the stored choice into the same path. What is shown is read
 * from the server each time, not from the check mark.
 */
#include "ui/main/LanPreviewSwitch.h"

#include "core/AppLog.h"
#include "core/AppStrings.h"
#include "server/DemoServer.h"
#include "server/LanPreviewSetting.h"
#include "ui/controls/AppIcon.h"
#include "ui/main/AddressQrCode.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QWidgetAction>
#include <QUrl>

LanPreviewSwitch::LanPreviewSwitch(DemoServer &server, QObject *parent)
    : QObject(parent)
    , m_server(server)
    , m_switch(new QAction(loadAppString(QStringLiteral("SorvaneAppD-LAN Preview"), QStringLiteral("LAN Preview")), this))
    , m_address(new QAction(this))
{
    m_switch->setObjectName(QStringLiteral("lanPreviewAction"));
    m_switch->setCheckable(true);
    m_switch->setIcon(AppIcon::named(QStringLiteral("network-server")));
    m_switch->setToolTip(loadAppString(QStringLiteral("SorvaneAppD-LAN preview for other devices."),
                                       QStringLiteral("Let phones and tablets on the local network open the preview.")));
    // Set before the connection below, so that taking over the server's state does not run setOn
    // and store it as a choice.
    m_switch->setChecked(m_server.lanPreview());
    connect(m_switch, &QAction::toggled, this, &LanPreviewSwitch::setOn);

    m_address->setObjectName(QStringLiteral("lanAddressAction"));
    m_address->setToolTip(loadAppString(QStringLiteral("SorvaneAppD-Open the preview in the browser."),
                                        QStringLiteral("Open the preview in the browser.")));
    connect(m_address, &QAction::triggered, this, &LanPreviewSwitch::openPreviewInBrowser);
    // The code for a phone's camera, in the menu of the address item.
    m_menu = std::make_unique<QMenu>();
    m_qrCode = new QLabel;
    m_qrCode->setAlignment(Qt::AlignCenter);
    m_qrCode->setAccessibleName(loadAppString(QStringLiteral("SorvaneAppD-QR code of the address"),
                                              QStringLiteral("QR code of the address")));
    auto *qrItem = new QWidgetAction(m_menu.get());
    // The item takes ownership of the label, and the menu owns the item, so the label goes with
    // the menu.
    qrItem->setDefaultWidget(m_qrCode);
    m_menu->addAction(qrItem);
    m_address->setMenu(m_menu.get());
    refreshAddress();
}

LanPreviewSwitch::~LanPreviewSwitch()
{
    // m_menu is destroyed before the QObject base deletes the child actions, so the action must
    // let go of the menu first.
    m_address->setMenu(static_cast<QMenu *>(nullptr));
}

QString LanPreviewSwitch::addressText(const QString &host, int port)
{
    // The placeholders are not Qt's numbered ones, so arg() would not fill them; they are replaced
    // by hand, and a translation may put them in any order.
    return loadAppString(QStringLiteral("SorvaneAppD-View on: http://%@:%i"), QStringLiteral("View on: http://%@:%i"))
        .replace(QStringLiteral("%@"), host)
        .replace(QStringLiteral("%i"), QString::number(port));
}

void LanPreviewSwitch::setOn(bool on)
{
    // A choice that could not be stored is logged and still takes effect for this run.
    if (!LanPreviewSetting::setEnabled(on))
        logSave(QStringLiteral("The LAN preview setting could not be stored."));
    m_server.setLanPreview(on);
    // When the user clicked, the check agrees already. From other callers, setChecked emits
    // toggled and enters setOn once more with the same value; the comparison then ends the round.
    if (m_switch->isChecked() != on)
        m_switch->setChecked(on);
    refreshAddress();
}

void LanPreviewSwitch::takeSetting()
{
    setOn(LanPreviewSetting::isEnabled());
}

void LanPreviewSwitch::refreshAddress()
{
    // Both are needed: with the preview allowed but no server running there is no address to open,
    // and text, code and tooltip are all cleared.
    const bool shown = m_server.lanPreview() && m_server.isOnServer();
    m_address->setText(shown ? addressText(m_server.hostIP(), m_server.port()) : QString());
    m_address->setVisible(shown);
    const QString url = QStringLiteral("http://%1:%2/").arg(m_server.hostIP()).arg(m_server.port());
    m_qrCode->setPixmap(shown ? QPixmap::fromImage(AddressQrCode::make(url)) : QPixmap());
    m_qrCode->setToolTip(shown ? url : QString());
}

void LanPreviewSwitch::openPreviewInBrowser()
{
    // The loopback address serves this machine, so this asks only for a running server and not for
    // the LAN preview.
    if (m_server.isOnServer())
        QDesktopServices::openUrl(QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.port())));
}
