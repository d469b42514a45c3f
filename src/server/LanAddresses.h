#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// The machine's addresses on the local network.
class LanAddresses
{
public:
    // Every address other than loopback on interfaces that are up and running;
    // IPv6 link-local addresses are left out (they need a scope to be used).
    static QList<QHostAddress> all();
    // The address shown for the LAN preview: the first IPv4 address not in
    // 127.0.0.0/8, "127.0.0.1" when there is none.
    static QString hostIP();
    // How a "Host" field names `address`: IPv6 in brackets.
    static QString hostName(const QHostAddress &address);
};
