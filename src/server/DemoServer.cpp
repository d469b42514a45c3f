#include "server/DemoServer.h"

#include "server/HTTPServer.h"
#include "server/LanAddresses.h"
#include "server/LanPreviewSetting.h"
#include "platform/AppPaths.h"
#include "platform/ThreadCall.h"

#include <QDir>
#include <QFileInfo>

#include <ctime>

template <typename Function>
auto DemoServer::onServerThread(Function function) const
{
    using Result = decltype(function());
    if constexpr (std::is_void_v<Result>) {
        m_serverCall->call(function);
    } else {
        Result result{};
        m_serverCall->call([&] { result = function(); });
        return result;
    }
}

DemoServer::DemoServer(const QString &name)
    : m_server(new HTTPServer)
    , m_serverCall(std::make_unique<ThreadCall>())
    , m_publisher(name.isEmpty() ? AppPaths::appName().trimmed() : name)
    // Spread over a range so that two running programs rarely probe the same ports.
    , m_port(8000 + int(std::clock() % 1000))
    , m_lan(LanPreviewSetting::isEnabled())
{
    m_thread.setObjectName(QStringLiteral("DemoServer"));
    m_server->moveToThread(&m_thread);
    m_serverCall->moveToThread(&m_thread);
    m_thread.start();
}

DemoServer::~DemoServer()
{
    m_publisher.withdraw();
    HTTPServer *server = m_server;
    onServerThread([server] { delete server; });
    m_thread.quit();
    m_thread.wait();
}

void DemoServer::setDocumentRoot(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty() || !info.isDir())
        return;
    m_documentRoot = info.absoluteFilePath();
    onServerThread([this, canonical] { m_server->dispatcher().files().setCanonicalRoot(canonical); });
}

QString DemoServer::documentRoot() const
{
    return m_documentRoot;
}

void DemoServer::setPort(int port)
{
    m_port = qBound(0, port, 65535);
}

bool DemoServer::start()
{
    const quint16 first = quint16(m_port);
    const quint16 chosen = onServerThread([this, first] { return m_server->listen(first); });
    m_isSucceed = chosen != 0;
    if (!m_isSucceed)
        return false;
    m_port = chosen;
    applyLanPreview();
    return true;
}

bool DemoServer::stop()
{
    if (!m_isSucceed)
        return false;
    m_isSucceed = false;
    m_publisher.withdraw();
    onServerThread([this] { m_server->close(); });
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
    const bool on = m_lan;
    onServerThread([this, on] { m_server->setOutsideListening(on); });
    if (on)
        m_publisher.publish(quint16(m_port));
    else
        m_publisher.withdraw();
}
