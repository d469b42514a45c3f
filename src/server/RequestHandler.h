#pragma once

#include <microhttpd.h>

#include <cstddef>

class RequestDispatcher;
class UnfinishedHeads;

// The HTTP engine's callbacks for one listening address. It keeps a
// ClientConnection for each connection, puts each request's head together
// with the target as sent, refuses heads that are too long (431) or that
// RequestHeadCheck refuses before any body is read, drops request bodies and
// hands complete requests to the dispatcher. It tells UnfinishedHeads which
// connections wait for a head. The engine calls these on its server threads,
// each connection always on the same one.
class RequestHandler
{
public:
    // `outside`: the address is a LAN address, so no client is a loopback peer.
    // `maxHeadBytes`: longer request heads are refused with 431.
    RequestHandler(RequestDispatcher &dispatcher, bool outside, UnfinishedHeads &heads, std::size_t maxHeadBytes);

    static void connectionChanged(void *self, MHD_Connection *connection, void **socketContext,
                                  MHD_ConnectionNotificationCode change);
    static void *requestStarted(void *self, const char *target, MHD_Connection *connection);
    static void requestCompleted(void *self, MHD_Connection *connection, void **requestContext,
                                 MHD_RequestTerminationCode how);
    static MHD_Result answer(void *self, MHD_Connection *connection, const char *url, const char *method,
                             const char *version, const char *uploadData, size_t *uploadSize, void **requestContext);

private:
    RequestDispatcher &m_dispatcher;
    const bool m_outside;
    UnfinishedHeads &m_heads;
    const std::size_t m_maxHeadBytes;
};
