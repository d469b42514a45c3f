#pragma once

#include "server/RequestDispatcher.h"

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

class HTTPConnection;
class QTcpServer;

// The listening side of the preview server: 127.0.0.1 and ::1 always, the
// machine's LAN addresses only while switched on, all on one port. Every
// accepted socket becomes an HTTPConnection, at most maxConnections at a time
// (further ones are closed at once). Lives on one thread with its connections.
class HTTPServer : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxConnections = 256;
    // Busy ports tried upwards before the system is asked for any free one.
    static constexpr int busyPortsBeforeAnyPort = 100;

    explicit HTTPServer(QObject *parent = nullptr);
    ~HTTPServer() override;

    RequestDispatcher &dispatcher();

    // Listens on loopback at the first free port from `firstPort` (0: any
    // free port); the port, or 0 when none could be had.
    quint16 listen(quint16 firstPort);
    quint16 port() const;
    bool isListening() const;
    // Closes every listener and every connection.
    void close();

    // Listens also on the LAN addresses (at the same port) or closes those
    // listeners and the connections they accepted. The addresses listened
    // on, as host names.
    QStringList setOutsideListening(bool on);
    int connectionCount() const;

private:
    bool listenLoopback(quint16 port);
    void closeOutside();
    void addListener(std::vector<std::unique_ptr<QTcpServer>> &list, std::unique_ptr<QTcpServer> listener,
                     bool outside);
    void acceptConnections(QTcpServer *listener, bool outside);

    RequestDispatcher m_dispatcher;
    std::vector<std::unique_ptr<QTcpServer>> m_loopback;
    std::vector<std::unique_ptr<QTcpServer>> m_outside;
    QSet<HTTPConnection *> m_connections;
    quint16 m_port = 0;
};
