/*
 * Opens the listening sockets and gives each to a ServerDaemon, all sharing one dispatcher.
 * listen() settles the port on loopback; setOutsideListening() then uses that port and the same
 * limits for the LAN addresses, so it opens nothing before listen() has succeeded. The two vectors
 * own the daemons, and clearing one is how its listeners are closed.
 */
#include "server/HTTPServer.h"

#include "server/LanAddresses.h"
#include "server/ListeningSocket.h"
#include "server/ServerDaemon.h"

#include <QHostInfo>

#include <cerrno>

namespace {
// A port the system picks for IPv4 may be busy on IPv6, so asking again can help.
constexpr int kAnyPortAttempts = 10;
} // namespace

HTTPServer::HTTPServer()
    : m_inactivityTimeout(ServerLimits().inactivityTimeout)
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

void HTTPServer::setInactivityTimeout(std::chrono::seconds timeout)
{
    m_inactivityTimeout = timeout;
}

void HTTPServer::setLimits(const ServerLimits &limits)
{
    m_chosenLimits = limits;
}

quint16 HTTPServer::listen(quint16 firstPort)
{
    close();
    m_limits = m_chosenLimits ? *m_chosenLimits : ServerLimits::forThisMachine();
    // The time-out set on its own wins over the one inside the chosen limits.
    m_limits.inactivityTimeout = m_inactivityTimeout;
    if (firstPort != 0) {
        // The sum is an int, so it cannot wrap round: from 65500 the 36 ports up to 65535 are
        // tried, then any free port.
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
    ListeningSocket ipv4(QHostAddress::LocalHost, port);
    if (!ipv4.isListening())
        return false;
    // Takes the port that IPv4 got, since `port` may be 0 and both addresses must share one
    // number.
    ListeningSocket ipv6(QHostAddress::LocalHostIPv6, ipv4.port());
    // Any other failure means the machine has no IPv6: IPv4 alone serves.
    if (!ipv6.isListening() && ipv6.error() == EADDRINUSE)
        return false;
    const quint16 chosen = ipv4.port();
    // Known before the first request can arrive.
    m_dispatcher.setPort(chosen);
    // Collected locally first: if the second daemon does not start, returning destroys the first,
    // and m_loopback and m_port stay untouched.
    std::vector<std::unique_ptr<ServerDaemon>> daemons;
    for (ListeningSocket *socket : {&ipv4, &ipv6}) {
        if (!socket->isListening())
            continue;
        auto daemon = serve(*socket, false);
        if (!daemon)
            return false;
        daemons.push_back(std::move(daemon));
    }
    m_loopback = std::move(daemons);
    m_port = chosen;
    return true;
}

bool HTTPServer::isListening() const
{
    return !m_loopback.empty();
}

void HTTPServer::close()
{
    closeOutside();
    m_loopback.clear();
    m_port = 0;
}

QStringList HTTPServer::setOutsideListening(bool on)
{
    // Starting from none each time means that a repeated call rebuilds the list for the present
    // addresses instead of adding to it.
    closeOutside();
    if (!on || !isListening())
        return {};
    QStringList hosts;
    for (const QHostAddress &address : LanAddresses::all()) {
        ListeningSocket socket(address, m_port);
        // An address that cannot be bound is left out; the others are still served.
        if (!socket.isListening())
            continue;
        if (auto daemon = serve(socket, true)) {
            m_outside.push_back(std::move(daemon));
            hosts.append(LanAddresses::hostName(address));
        }
    }
    // The name the LAN announcement makes known.
    QStringList allowed = hosts;
    // Accepted as a host name by the dispatcher, but not part of the returned list.
    allowed.append(QHostInfo::localHostName() + QStringLiteral(".local"));
    m_dispatcher.setOtherHosts(allowed);
    return hosts;
}

void HTTPServer::closeOutside()
{
    m_outside.clear();
    m_dispatcher.setOtherHosts({});
}

std::unique_ptr<ServerDaemon> HTTPServer::serve(ListeningSocket &socket, bool outside)
{
    auto daemon = std::make_unique<ServerDaemon>(socket.release(), m_dispatcher, outside, m_limits);
    if (!daemon->isRunning())
        return nullptr;
    return daemon;
}
