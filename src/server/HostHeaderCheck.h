#pragma once

#include <QByteArrayView>
#include <QStringList>

// Whether a "Host" field names this server, so that a page of another site
// that had its name pointed at our address cannot read the preview.
class HostHeaderCheck
{
public:
    // True for "127.0.0.1", "localhost" and "[::1]" and for each of
    // `otherHosts` (IPv6 addresses in brackets), each followed by ":port";
    // names compared without case.
    static bool namesServer(QByteArrayView host, quint16 port, const QStringList &otherHosts = {});
};
