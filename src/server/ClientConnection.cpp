/*
 * Settles once, at construction, whether the peer is local, and resets the request state with each
 * startRequest(), while the isSafari() flag lasts as long as the connection.
 */
#include "server/ClientConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {
bool isLoopback(const sockaddr *address)
{
    if (!address)
        return false;
    if (address->sa_family == AF_INET) {
        const auto *ipv4 = reinterpret_cast<const sockaddr_in *>(address);
        return (ntohl(ipv4->sin_addr.s_addr) >> 24) == 127;
    }
    if (address->sa_family == AF_INET6) {
        const in6_addr &ipv6 = reinterpret_cast<const sockaddr_in6 *>(address)->sin6_addr;
        if (IN6_IS_ADDR_LOOPBACK(&ipv6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&ipv6) && ipv6.s6_addr[12] == 127;
    }
    return false;
}
} // namespace

ClientConnection::ClientConnection(const sockaddr *peer, bool outside)
    : m_loopbackPeer(!outside && isLoopback(peer))
{
}

bool ClientConnection::isLoopbackPeer() const
{
    return m_loopbackPeer;
}

bool &ClientConnection::isSafari()
{
    return m_isSafari;
}

void ClientConnection::startRequest(const char *target)
{
    // A fresh head keeps fields of the previous request from leaking into this one.
    m_request = HTTPRequestHead();
    m_request.target = QByteArray(target);
    m_headArrived = false;
}

HTTPRequestHead &ClientConnection::request()
{
    return m_request;
}

bool ClientConnection::takeHeadArrival()
{
    if (m_headArrived)
        return false;
    m_headArrived = true;
    return true;
}
