#pragma once

#include "server/RequestDispatcher.h"
#include "server/ServerLimits.h"

#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class ListeningSocket;
class ServerDaemon;

// The listening side of the preview server: 127.0.0.1 and ::1 always, the
// machine's LAN addresses only while switched on, all on one port, each
// address served by an engine of its own within ServerLimits. Called from
// one thread; the requests are answered on the engines' threads.
class HTTPServer
{
public:
    // Busy ports tried upwards before the system is asked for any free one.
    static constexpr int busyPortsBeforeAnyPort = 100;

    HTTPServer();
    ~HTTPServer();
    HTTPServer(const HTTPServer &) = delete;
    HTTPServer &operator=(const HTTPServer &) = delete;

    RequestDispatcher &dispatcher();

    // How long a connection may stay silent (ServerLimits); taken at the next listen().
    void setInactivityTimeout(std::chrono::seconds timeout);
    // Limits in place of this machine's (ServerLimits::forThisMachine()),
    // with the inactivity time-out above; taken at the next listen().
    void setLimits(const ServerLimits &limits);

    // Listens on loopback at the first free port from `firstPort` (0: any
    // free port); the port, or 0 when none could be had.
    quint16 listen(quint16 firstPort);
    bool isListening() const;
    // Closes every listener and every connection.
    void close();

    // Listens also on the LAN addresses (at the same port) or closes those
    // listeners and the connections they accepted. The addresses listened
    // on, as host names.
    QStringList setOutsideListening(bool on);

private:
    bool listenLoopback(quint16 port);
    void closeOutside();
    // An engine serving `socket`; nothing when it did not start.
    std::unique_ptr<ServerDaemon> serve(ListeningSocket &socket, bool outside);

    RequestDispatcher m_dispatcher;
    std::chrono::seconds m_inactivityTimeout;
    std::optional<ServerLimits> m_chosenLimits;
    ServerLimits m_limits;
    std::vector<std::unique_ptr<ServerDaemon>> m_loopback;
    std::vector<std::unique_ptr<ServerDaemon>> m_outside;
    quint16 m_port = 0;
};
