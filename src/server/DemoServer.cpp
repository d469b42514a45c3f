/*
 * Ties together the HTTP server, its document root and the announcement on the local network.
 * Settings can be made before start(), which finds the port and then applies the LAN choice; later
 * changes of that choice take effect at once while the server runs. The running flag decides
 * whether stop() and setLanPreview() touch the server.
 */
#include "server/DemoServer.h"

#include "platform/AppPaths.h"
#include "server/DocumentRoot.h"
#include "server/LanAddresses.h"
#include "server/LanPreviewSetting.h"

#include <QFileInfo>

#include <ctime>
#include <memory>
#include <utility>

DemoServer::DemoServer(const QString &name)
    : m_publisher(name.isEmpty() ? AppPaths::appName().trimmed() : name)
    // Spread over a range so that two running programs rarely probe the same ports.
    , m_port(8000 + int(std::clock() % 1000))
    , m_lan(LanPreviewSetting::isEnabled())
{
}

DemoServer::~DemoServer()
{
    m_publisher.withdraw();
}

void DemoServer::setDocumentRoot(const QString &folder)
{
    // The new root is opened before anything is replaced, so a failure leaves both the served
    // folder and the reported path as they were.
    auto root = std::make_shared<const DocumentRoot>(folder);
    if (!root->isOpen())
        return;
    m_documentRoot = QFileInfo(folder).absoluteFilePath();
    m_server.dispatcher().files().setDocumentRoot(std::move(root));
}

QString DemoServer::documentRoot() const
{
    return m_documentRoot;
}

void DemoServer::setPort(int port)
{
    m_port = qBound(0, port, 65535);
}

void DemoServer::setInactivityTimeout(std::chrono::seconds timeout)
{
    m_server.setInactivityTimeout(timeout);
}

bool DemoServer::start()
{
    const quint16 chosen = m_server.listen(quint16(m_port));
    m_isSucceed = chosen != 0;
    if (!m_isSucceed)
        return false;
    // The port really obtained must be stored before the LAN step, which announces m_port. It is
    // also where the next start() begins.
    m_port = chosen;
    applyLanPreview();
    return true;
}

bool DemoServer::stop()
{
    if (!m_isSucceed)
        return false;
    m_isSucceed = false;
    // Withdrawn before the listeners close, so that the network is not pointed at a closed port.
    m_publisher.withdraw();
    m_server.close();
    return true;
}

bool DemoServer::status() const
{
    return m_isSucceed;
}

bool DemoServer::isOnServer() const
{
    return m_isSucceed;
}

int DemoServer::port() const
{
    return m_port;
}

QString DemoServer::hostIP() const
{
    return LanAddresses::hostIP();
}

void DemoServer::setLanPreview(bool on)
{
    if (on == m_lan)
        return;
    m_lan = on;
    // While stopped, the choice is only remembered; start() applies it.
    if (m_isSucceed)
        applyLanPreview();
}

bool DemoServer::lanPreview() const
{
    return m_lan;
}

bool DemoServer::isAnnounced() const
{
    return m_publisher.isPublished();
}

void DemoServer::applyLanPreview()
{
    m_server.setOutsideListening(m_lan);
    if (m_lan)
        m_publisher.publish(quint16(m_port));
    else
        m_publisher.withdraw();
}
