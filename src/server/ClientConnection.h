#pragma once

#include "server/HTTPRequestHead.h"

struct sockaddr;

// What the server remembers of one client connection: where the client is
// and the request it is receiving. Only the server thread that serves the
// connection touches it, one request after the other.
class ClientConnection
{
public:
    // `peer`: the client's address; `outside`: accepted on a LAN address.
    ClientConnection(const sockaddr *peer, bool outside);

    // A client on this machine that came in through a loopback address.
    bool isLoopbackPeer() const;
    // The connection's memory of a client that names range ends.
    bool &isSafari();

    // A new request begins: its target as sent, before the engine decodes it.
    void startRequest(const char *target);
    // The request being received: the target from its start, the rest once
    // its head is complete.
    HTTPRequestHead &request();
    // True once per request, when the engine first hands its complete head
    // over (its body, if any, not yet read).
    bool takeHeadArrival();

private:
    const bool m_loopbackPeer;
    bool m_isSafari = false;
    bool m_headArrived = false;
    HTTPRequestHead m_request;
};
