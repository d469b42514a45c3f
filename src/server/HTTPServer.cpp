#include "server/HTTPServer.h"

#include "server/HTTPConnection.h"
#include "server/LanAddresses.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
constexpr int kAnyPortAttempts = 10;

std::unique_ptr<QTcpServer> listening(const QHostAddress &address, quint16 port)
{
    auto listener = std::make_unique<QTcpServer>();
    if (!listener->listen(address, port))
        return nullptr;
    return listener;
}

// No IPv6 on this machine at all, rather than a port taken.
bool ipv6Missing()
{
    QTcpServer probe;
    if (probe.listen(QHostAddress::LocalHostIPv6, 0))
        return false;
    return probe.serverError() != QAbstractSocket::AddressInUseError;
}
} // namespace

HTTPServer::HTTPServer(QObject *parent)
    : QObject(parent)
{
}

HTTPServer::~HTTPServer()
{
    close();
}

RequestDispatcher &HTTPServer::dispatcher()
{
    return m_dispatcher;
}

quint16 HTTPServer::listen(quint16 firstPort)
{
    close();
    if (firstPort != 0) {
        for (int step = 0; step < busyPortsBeforeAnyPort && firstPort + step <= 65535; ++step) {
            if (listenLoopback(quint16(firstPort + step)))
                return m_port;
        }
    }
    for (int attempt = 0; attempt < kAnyPortAttempts; ++attempt) {
        if (listenLoopback(0))
            return m_port;
    }
    return 0;
}

bool HTTPServer::listenLoopback(quint16 port)
{
    auto ipv4 = listening(QHostAddress::LocalHost, port);
    if (!ipv4)
        return false;
    const quint16 chosen = ipv4->serverPort();
    auto ipv6 = listening(QHostAddress::LocalHostIPv6, chosen);
    if (!ipv6 && !ipv6Missing())
        return false;
    m_port = chosen;
    m_dispatcher.setPort(chosen);
    addListener(m_loopback, std::move(ipv4), false);
    if (ipv6)
        addListener(m_loopback, std::move(ipv6), false);
    return true;
}

quint16 HTTPServer::port() const
{
    return m_port;
}

bool HTTPServer::isListening() const
{
    return !m_loopback.empty();
}

void HTTPServer::close()
{
    closeOutside();
    m_loopback.clear();
    for (HTTPConnection *connection : QSet<HTTPConnection *>(m_connections))
        connection->invalidate();
    m_port = 0;
}

QStringList HTTPServer::setOutsideListening(bool on)
{
    closeOutside();
    if (!on || !isListening())
        return {};
    QStringList hosts;
    for (const QHostAddress &address : LanAddresses::all()) {
        if (auto listener = listening(address, m_port)) {
            addListener(m_outside, std::move(listener), true);
            hosts.append(LanAddresses::hostName(address));
        }
    }
    // The name the LAN announcement makes known.
    QStringList allowed = hosts;
    allowed.append(QHostInfo::localHostName() + QStringLiteral(".local"));
    m_dispatcher.setOtherHosts(allowed);
    return hosts;
}

void HTTPServer::closeOutside()
{
    m_outside.clear();
    m_dispatcher.setOtherHosts({});
    for (HTTPConnection *connection : QSet<HTTPConnection *>(m_connections)) {
        if (connection->isOutside())
            connection->invalidate();
    }
}

int HTTPServer::connectionCount() const
{
    return int(m_connections.size());
}

void HTTPServer::addListener(std::vector<std::unique_ptr<QTcpServer>> &list, std::unique_ptr<QTcpServer> listener,
                             bool outside)
{
    QTcpServer *raw = listener.get();
    connect(raw, &QTcpServer::newConnection, this, [this, raw, outside] { acceptConnections(raw, outside); });
    list.push_back(std::move(listener));
}

void HTTPServer::acceptConnections(QTcpServer *listener, bool outside)
{
    while (QTcpSocket *socket = listener->nextPendingConnection()) {
        if (m_connections.size() >= maxConnections) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto *connection = new HTTPConnection(socket, m_dispatcher, outside, this);
        m_connections.insert(connection);
        connect(connection, &HTTPConnection::closed, this,
                [this](HTTPConnection *closed) { m_connections.remove(closed); });
    }
}
