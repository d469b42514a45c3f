/*
 * One timer, shared by all connections, writes a single byte per tick to each client still
 * connected, and once the time is up aborts them instead.
 */
#include "DrippingServer.h"

#include <QTcpSocket>

DrippingServer::DrippingServer(int byteEveryMs, int givesUpAfterMs, Drip drip)
    : m_lead(drip == Drip::Body ? "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: 100000\r\n\r\n"
                                : "HTTP/1.1 200 OK\r\nX-Padding: ")
    , m_filler(drip == Drip::Body ? '<' : 'a')
{
    listen(QHostAddress::LocalHost);
    m_drip.setInterval(byteEveryMs);
    QObject::connect(&m_drip, &QTimer::timeout, this, [this, byteEveryMs, givesUpAfterMs] {
        // Ticks are counted across all clients and never reset: at 50 ms a byte and a limit of
        // 2000 ms, tick 40 hangs up.
        dripOnce(++m_drops * byteEveryMs >= givesUpAfterMs);
    });
    QObject::connect(this, &QTcpServer::newConnection, this, [this, drip] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            Client client{socket};
            if (drip == Drip::Body) {
                socket->write(m_lead);
                client.sent = m_lead.size();
            }
            m_clients.append(client);
        }
        m_drip.start();
    });
}

void DrippingServer::dripOnce(bool givingUp)
{
    for (Client &client : m_clients) {
        if (!client.socket)
            continue;
        if (givingUp) {
            client.socket->abort();
            continue;
        }
        // A Body client starts past the lead and gets filler at once.
        const char next = client.sent < m_lead.size() ? m_lead.at(client.sent) : m_filler;
        client.socket->write(&next, 1);
        ++client.sent;
    }
}
