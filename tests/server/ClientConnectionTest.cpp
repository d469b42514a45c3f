#include "server/ClientConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace {
// The socket address of an IPv4 or IPv6 text.
sockaddr_storage addressOf(const char *text)
{
    sockaddr_storage storage{};
    auto *ipv4 = reinterpret_cast<sockaddr_in *>(&storage);
    auto *ipv6 = reinterpret_cast<sockaddr_in6 *>(&storage);
    if (::inet_pton(AF_INET, text, &ipv4->sin_addr) == 1)
        ipv4->sin_family = AF_INET;
    else if (::inet_pton(AF_INET6, text, &ipv6->sin6_addr) == 1)
        ipv6->sin6_family = AF_INET6;
    return storage;
}
} // namespace

// Absolute paths are served to loopback peers only: who counts as one.
TEST(ClientConnectionTest, LoopbackPeersOnlyOnLoopbackAddresses)
{
    struct Case
    {
        const char *peer;
        bool outside;
        bool loopback;
    };
    const Case cases[] = {
        {"127.0.0.1", false, true},
        {"127.45.6.7", false, true},
        {"::1", false, true},
        {"::ffff:127.0.0.1", false, true},
        {"10.0.0.7", false, false},
        {"128.0.0.1", false, false},
        {"::ffff:10.0.0.7", false, false},
        {"::2", false, false},
        {"fe80::1", false, false},
        // Whatever a LAN listener's peer claims, it is not one of ours.
        {"127.0.0.1", true, false},
        {"::1", true, false},
    };
    for (const Case &c : cases) {
        const sockaddr_storage peer = addressOf(c.peer);
        ASSERT_NE(peer.ss_family, 0) << c.peer;
        const ClientConnection connection(reinterpret_cast<const sockaddr *>(&peer), c.outside);
        EXPECT_EQ(connection.isLoopbackPeer(), c.loopback) << c.peer << (c.outside ? " outside" : "");
    }
    EXPECT_FALSE(ClientConnection(nullptr, false).isLoopbackPeer());
}
