#pragma once

#include "server/RequestHandler.h"
#include "server/ServerLimits.h"
#include "server/UnfinishedHeads.h"

#include <microhttpd.h>

class RequestDispatcher;

// One instance of the HTTP engine (GNU libmicrohttpd) serving the connections
// of one listening socket on a pool of its own threads, within the limits
// given. Destroying it closes the socket and every connection it accepted.
class ServerDaemon
{
public:
    // Takes `listeningSocket` over; isRunning() tells whether the engine started.
    ServerDaemon(int listeningSocket, RequestDispatcher &dispatcher, bool outside, const ServerLimits &limits);
    ~ServerDaemon();
    ServerDaemon(const ServerDaemon &) = delete;
    ServerDaemon &operator=(const ServerDaemon &) = delete;

    bool isRunning() const;

private:
    UnfinishedHeads m_heads;
    RequestHandler m_handler;
    MHD_Daemon *m_daemon = nullptr;
};
