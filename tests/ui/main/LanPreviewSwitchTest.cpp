/*
 * Checks that the LAN preview switch, the stored setting and the address the running server
 * listens on change together, and that the QR picture has the right shape. The two switch tests
 * store the setting as off, start a real DemoServer on a scratch folder and then build the switch
 * on that server. Results are read from real TCP connections, from the actions' state, or from the
 * URL that a trigger opens.
 */
#include "ui/main/LanPreviewSwitch.h"

#include "ui/main/AddressQrCode.h"

#include "server/DemoServer.h"
#include "server/LanAddresses.h"
#include "server/LanPreviewSetting.h"

#include "support/QStringPrinter.h"
#include "support/TestEnvironment.h"
#include "support/UrlCatcher.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {
bool acceptsAt(const QString &address, int port)
{
    QTcpSocket socket;
    socket.connectToHost(address, quint16(port));
    // Blocks for up to three seconds and gives false both for a refusal and for a timeout, so a
    // negative probe can be slow.
    return socket.waitForConnected(3000);
}
} // namespace

TEST(LanPreviewSwitch, TurningItOnListensOnTheNetworkAndOffStopsThat)
{
    const QString lan = LanAddresses::hostIP();
    // With loopback as the only address, the probes below would contradict each other: one expects
    // a refusal at `lan`, another a connection at 127.0.0.1.
    if (lan == QLatin1String("127.0.0.1"))
        GTEST_SKIP() << "this machine has no LAN address";
    ASSERT_TRUE(LanPreviewSetting::setEnabled(false));
    DemoServer server;
    server.setDocumentRoot(TestEnvironment::makeScratchFolder(QStringLiteral("lan")));
    ASSERT_TRUE(server.start());
    LanPreviewSwitch lanSwitch(server);
    EXPECT_FALSE(lanSwitch.switchAction()->isChecked());
    EXPECT_FALSE(acceptsAt(lan, server.port()));
    EXPECT_FALSE(lanSwitch.addressAction()->isVisible());

    lanSwitch.switchAction()->trigger();

    EXPECT_TRUE(LanPreviewSetting::isEnabled());
    EXPECT_TRUE(acceptsAt(lan, server.port()));
    EXPECT_TRUE(acceptsAt(QStringLiteral("127.0.0.1"), server.port()));
    EXPECT_TRUE(lanSwitch.addressAction()->isVisible());
    EXPECT_EQ(lanSwitch.addressAction()->text(), QStringLiteral("View on: http://%1:%2").arg(lan).arg(server.port()));
    EXPECT_FALSE(lanSwitch.qrCodeLabel()->pixmap().isNull());

    lanSwitch.switchAction()->trigger();

    EXPECT_FALSE(LanPreviewSetting::isEnabled());
    EXPECT_FALSE(acceptsAt(lan, server.port()));
    EXPECT_TRUE(acceptsAt(QStringLiteral("127.0.0.1"), server.port()));
    EXPECT_FALSE(lanSwitch.addressAction()->isVisible());
    EXPECT_TRUE(lanSwitch.qrCodeLabel()->pixmap().isNull());
}

TEST(LanPreviewSwitch, FollowsThePreferencesAndOpensTheLocalAddress)
{
    ASSERT_TRUE(LanPreviewSetting::setEnabled(false));
    DemoServer server;
    server.setDocumentRoot(TestEnvironment::makeScratchFolder(QStringLiteral("lan")));
    ASSERT_TRUE(server.start());
    LanPreviewSwitch lanSwitch(server);

    ASSERT_TRUE(LanPreviewSetting::setEnabled(true));
    // The setting was changed without going through the switch, so the switch has to be told to
    // read it again.
    lanSwitch.takeSetting();
    EXPECT_TRUE(server.lanPreview());
    EXPECT_TRUE(lanSwitch.switchAction()->isChecked());

    UrlCatcher browser;
    // The action's text shows the LAN address, but triggering it opens the loopback address on
    // this machine.
    lanSwitch.addressAction()->trigger();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened.first(), QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(server.port())));
    lanSwitch.setOn(false);
}

TEST(AddressQrCode, DrawsASquareCodeWithAQuietZone)
{
    // Four pixels per module: a 25-module code with its margins is (25 + 8) * 4 = 132 pixels wide.
    const QImage code = AddressQrCode::make(QStringLiteral("http://192.0.2.2:8123/"), 4);
    ASSERT_FALSE(code.isNull());
    EXPECT_EQ(code.width(), code.height());
    // Version 2 or more (25 modules and up) plus four quiet modules on each side.
    EXPECT_GE(code.width(), (25 + 8) * 4);
    EXPECT_EQ(code.pixel(0, 0), QColor(Qt::white).rgb());
    // The finder pattern's corner module, just inside the quiet zone.
    EXPECT_EQ(code.pixel(4 * 4 + 1, 4 * 4 + 1), QColor(Qt::black).rgb());
}
