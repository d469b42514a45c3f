/*
 * Reads the interfaces from the system on each call and keeps nothing, so results follow the
 * network as it changes.
 */
#include "server/LanAddresses.h"

#include <QNetworkInterface>

QList<QHostAddress> LanAddresses::all()
{
    QList<QHostAddress> addresses;
    for (const QNetworkInterface &interface : QNetworkInterface::allInterfaces()) {
        const auto flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            // Loopback addresses are tested here again because one can also be assigned to an
            // ordinary interface.
            if (!address.isLoopback() && !address.isLinkLocal() && !address.isNull())
                addresses.append(address);
        }
    }
    return addresses;
}

QString LanAddresses::hostIP()
{
    // With several IPv4 addresses the system's interface order decides which one wins.
    for (const QHostAddress &address : all()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    }
    return QStringLiteral("127.0.0.1");
}

QString LanAddresses::hostName(const QHostAddress &address)
{
    // The brackets keep the address's colons apart from the one before a port: fd00::1 becomes
    // [fd00::1].
    if (address.protocol() == QAbstractSocket::IPv6Protocol)
        return QLatin1Char('[') + address.toString() + QLatin1Char(']');
    return address.toString();
}
