/*
 * Opens, binds and starts a TCP socket in the constructor and reports the outcome through
 * isListening() and error() instead of throwing. m_fd is the state: it is -1 after a failure and
 * after release(), and the destructor closes only a descriptor still held.
 */
#include "server/ListeningSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The socket address of `address`:`port`; its length, 0 for an address of
// neither family.
socklen_t socketAddress(const QHostAddress &address, quint16 port, sockaddr_storage &storage)
{
    // Clears the parts not set below, such as the IPv6 flow information.
    std::memset(&storage, 0, sizeof storage);
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
        ipv4->sin_family = AF_INET;
        ipv4->sin_port = htons(port);
        // Qt gives the IPv4 address in host byte order, the socket wants network order; the IPv6
        // bytes are in network order already and are copied as they are.
        ipv4->sin_addr.s_addr = htonl(address.toIPv4Address());
        return sizeof(sockaddr_in);
    }
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
        ipv6->sin6_family = AF_INET6;
        ipv6->sin6_port = htons(port);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        std::memcpy(&ipv6->sin6_addr, bytes.c, sizeof bytes.c);
        ipv6->sin6_scope_id = address.scopeId().toUInt();
        return sizeof(sockaddr_in6);
    }
    return 0;
}
} // namespace

ListeningSocket::ListeningSocket(const QHostAddress &address, quint16 port)
{
    sockaddr_storage storage;
    const socklen_t length = socketAddress(address, port, storage);
    if (length == 0) {
        // No system call has failed here, so errno says nothing and the code is set by hand.
        m_error = EAFNOSUPPORT;
        return;
    }
    m_fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    const int on = 1;
    // A port of a server stopped a moment ago is free again at once.
    ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (storage.ss_family == AF_INET6)
        ::setsockopt(m_fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on);
    socklen_t boundLength = sizeof storage;
    // getsockname() overwrites the storage with the address really bound. With port 0 asked for,
    // this is the only way to learn which port the system picked.
    if (::bind(m_fd, reinterpret_cast<sockaddr *>(&storage), length) != 0 || ::listen(m_fd, SOMAXCONN) != 0 ||
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&storage), &boundLength) != 0) {
        // Saved before close(), which may change errno.
        m_error = errno;
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_port = ntohs(storage.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6 *>(&storage)->sin6_port
                                                 : reinterpret_cast<sockaddr_in *>(&storage)->sin_port);
}

ListeningSocket::~ListeningSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ListeningSocket::isListening() const
{
    return m_fd >= 0;
}

int ListeningSocket::error() const
{
    return m_error;
}

quint16 ListeningSocket::port() const
{
    return m_port;
}

// Afterwards isListening() is false, while port() still gives the bound port. A second call
// returns -1.
int ListeningSocket::release()
{
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}
