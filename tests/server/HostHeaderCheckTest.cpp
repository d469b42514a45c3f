/*
 * Checks that a Host value is accepted only when both name and port are the server's own, with LAN
 * addresses counting only if they are passed in.
 */
#include "server/HostHeaderCheck.h"

#include <gtest/gtest.h>

TEST(HostHeaderCheckTest, OnlyOurNamesAtOurPort)
{
    struct Case
    {
        const char *host;
        bool lan;
        bool accepted;
    };
    const Case cases[] = {
        {"127.0.0.1:8123", false, true},
        {"localhost:8123", false, true},
        {"LOCALHOST:8123", false, true},
        {"[::1]:8123", false, true},
        {"192.168.1.20:8123", true, true},
        {"[fd00::20]:8123", true, true},
        // The LAN address counts only while the LAN preview is on.
        {"192.168.1.20:8123", false, false},
        {"127.0.0.1", false, false},
        {"localhost", false, false},
        {"127.0.0.1:8124", false, false},
        {"127.0.0.1:81234", false, false},
        {"evil.example:8123", false, false},
        {"localhost.evil.example:8123", false, false},
        {"127.0.0.1.nip.io:8123", false, false},
        {"::1:8123", false, false},
        {"", false, false},
    };
    const QStringList lanHosts{QStringLiteral("192.168.1.20"), QStringLiteral("[fd00::20]")};
    for (const Case &c : cases)
        EXPECT_EQ(HostHeaderCheck::namesServer(c.host, 8123, c.lan ? lanHosts : QStringList()), c.accepted) << c.host;
}
