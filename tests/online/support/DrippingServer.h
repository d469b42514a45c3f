#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>

class QTcpSocket;

// A server that answers every request one byte at a time, far inside any
// transfer time-out, so that only a deadline for the whole request ends it.
// By default the head (200, a long body announced) comes at once and the
// body trickles; with Drip::Head even the head trickles, and never ends.
// After `givesUpAfterMs` it hangs up, so that a client without a deadline
// fails too. Serves from the event loop of the thread it was made in.
class DrippingServer : public QTcpServer
{
public:
    enum class Drip { Body, Head };

    DrippingServer(int byteEveryMs, int givesUpAfterMs, Drip drip = Drip::Body);
    int connections() const { return int(m_clients.size()); }

private:
    struct Client
    {
        QPointer<QTcpSocket> socket;
        qsizetype sent = 0;
    };
    void dripOnce(bool givingUp);

    const QByteArray m_lead;
    const char m_filler;
    QTimer m_drip;
    int m_drops = 0;
    QList<Client> m_clients;
};
