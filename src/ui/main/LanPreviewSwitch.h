#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DemoServer;
class QAction;
class QLabel;
class QMenu;

// The LAN preview switch of the main window: a checkable toolbar item that
// lets other devices on the local network open the preview (off unless the
// user turns it on; kept in LanPreviewSetting), and an item that shows the
// address they open, with its QR code in the item's menu. Clicking the
// address opens the preview in the user's browser on this machine.
class LanPreviewSwitch : public QObject
{
    Q_OBJECT
public:
    LanPreviewSwitch(DemoServer &server, QObject *parent = nullptr);
    ~LanPreviewSwitch() override;

    QAction *switchAction() const { return m_switch; }
    QAction *addressAction() const { return m_address; }
    // The QR code of the address shown in the address item's menu.
    QLabel *qrCodeLabel() const { return m_qrCode; }

    // Turns the LAN preview on or off and stores the choice.
    void setOn(bool on);
    // Follows the stored choice (after the preferences changed it).
    void takeSetting();
    // Shows the address again: after the server started or the network changed.
    void refreshAddress();

    // "View on: http://<host>:<port>".
    static QString addressText(const QString &host, int port);
    // Opens the served preview in the user's browser (when it is served).
    void openPreviewInBrowser();

private:

    DemoServer &m_server;
    QAction *m_switch = nullptr;
    QAction *m_address = nullptr;
    std::unique_ptr<QMenu> m_menu; // an action does not own its menu
    QLabel *m_qrCode = nullptr;
};
