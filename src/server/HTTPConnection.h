#pragma once

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTimer>

class HTTPResponse;
class QTcpSocket;
class RequestDispatcher;

// One client connection: reads requests one after the other (keep-alive and
// pipelining), answers them strictly in order and streams file bodies a
// piece at a time as the socket drains. While a response is being sent the
// socket is not read, so a client that pipelines much only fills its own
// kernel buffers. A request head must arrive within headTimeoutMs of its
// first byte (and of the connection's start); a connection with no request
// and no progress in writing for idleTimeoutMs is closed.
class HTTPConnection : public QObject
{
    Q_OBJECT
public:
    static constexpr int headTimeoutMs = 30000;
    static constexpr int idleTimeoutMs = 120000;

    // Takes over `socket`. `outside`: accepted on a LAN address, so never a
    // loopback peer.
    HTTPConnection(QTcpSocket *socket, RequestDispatcher &dispatcher, bool outside, QObject *parent = nullptr);

    bool isOutside() const;
    // Drops the connection at once; it deletes itself later.
    void invalidate();

signals:
    void closed(HTTPConnection *connection);

private:
    enum class Wait { Head, Idle };

    void processIncomingBytes();
    void startResponse(HTTPResponse response, bool closeAfter);
    void processOutgoingBytes();
    void finishResponse();
    void arm(Wait wait);

    QTcpSocket *m_socket;
    RequestDispatcher &m_dispatcher;
    const bool m_outside;
    const bool m_loopbackPeer;
    QByteArray m_ibuffer;
    QFile m_body;
    qint64 m_bodyLeft = 0;
    bool m_responding = false;
    bool m_closeAfter = false;
    bool m_isSafari = false;
    bool m_valid = true;
    bool m_closed = false;
    bool m_inIncoming = false;
    Wait m_wait = Wait::Head;
    QTimer m_timer;
};
