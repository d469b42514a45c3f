/*
 * Carries each connection and its requests through the engine's callbacks. connectionChanged()
 * creates a ClientConnection and keeps it as the socket context; requestStarted() resets it for a
 * request and returns it as the request context. The engine then calls answer() several times:
 * once with the head, once or more for each part of a body, and a last time with no data, when the
 * response is made. requestCompleted() ends the request and connectionChanged() finally deletes
 * the client.
 */
#include "server/RequestHandler.h"

#include "server/ClientConnection.h"
#include "server/RequestDispatcher.h"
#include "server/RequestHeadCheck.h"
#include "server/ResponseSender.h"
#include "server/UnfinishedHeads.h"

namespace {
// Called for each header field in turn. Repeated fields are appended, not merged, so that later
// checks can see a second "Host" or "Content-Length". A field without a value is stored as an
// empty one.
MHD_Result addField(void *request, MHD_ValueKind, const char *name, const char *value)
{
    static_cast<HTTPRequestHead *>(request)->fields.append(
        {QByteArray(name), QByteArray(value ? value : "").trimmed()});
    return MHD_YES;
}
} // namespace

RequestHandler::RequestHandler(RequestDispatcher &dispatcher, bool outside, UnfinishedHeads &heads,
                               std::size_t maxHeadBytes)
    : m_dispatcher(dispatcher)
    , m_outside(outside)
    , m_heads(heads)
    , m_maxHeadBytes(maxHeadBytes)
{
}

void RequestHandler::connectionChanged(void *self, MHD_Connection *connection, void **socketContext,
                                       MHD_ConnectionNotificationCode change)
{
    auto *handler = static_cast<RequestHandler *>(self);
    if (change == MHD_CONNECTION_NOTIFY_STARTED) {
        // The engine may have no address to give; the client is then created with a null one.
        const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        auto *client = new ClientConnection(info ? info->client_addr : nullptr, handler->m_outside);
        *socketContext = client;
        if (const auto *socket = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD))
            handler->m_heads.opened(client, socket->connect_fd);
    } else {
        // Told before the engine closes the socket, whose number may then be reused.
        handler->m_heads.closed(*socketContext);
        // The client is created and deleted only in this function; the request context merely
        // borrows it.
        delete static_cast<ClientConnection *>(*socketContext);
        *socketContext = nullptr;
    }
}

void *RequestHandler::requestStarted(void *, const char *target, MHD_Connection *connection)
{
    // The engine decodes the target and cuts its query off; our path rules want it as sent.
    const auto *info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    // A null result becomes the request context, and answer() then drops the connection.
    auto *client = info ? static_cast<ClientConnection *>(info->socket_context) : nullptr;
    if (client)
        client->startRequest(target);
    return client;
}

void RequestHandler::requestCompleted(void *self, MHD_Connection *, void **requestContext,
                                      MHD_RequestTerminationCode)
{
    if (*requestContext)
        static_cast<RequestHandler *>(self)->m_heads.answered(*requestContext);
}

MHD_Result RequestHandler::answer(void *self, MHD_Connection *connection, const char *, const char *method,
                                  const char *version, const char *, size_t *uploadSize, void **requestContext)
{
    auto *client = static_cast<ClientConnection *>(*requestContext);
    // MHD_NO makes the engine close the connection without an answer.
    if (!client)
        return MHD_NO;
    HTTPRequestHead &request = client->request();
    auto *handler = static_cast<RequestHandler *>(self);
    // Has to come before the test of *uploadSize: the engine passes 0 on the first call too, and a
    // request with a body would otherwise be answered before the body is read.
    if (client->takeHeadArrival()) {
        handler->m_heads.headArrived(client);
        request.method = method;
        request.version = version;
        MHD_get_connection_values(connection, MHD_HEADER_KIND, addField, &request);
        const auto *size = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_REQUEST_HEADER_SIZE);
        const bool tooLong = size && size->header_size > handler->m_maxHeadBytes;
        // Length comes first, so an overlong head gets 431 whatever else is wrong with it. A head
        // of exactly m_maxHeadBytes passes.
        if (const int status = tooLong ? 431 : RequestHeadCheck::refusal(request)) {
            HTTPResponse refused(status);
            refused.closeConnection();
            return ResponseSender::send(connection, refused, false);
        }
        // Answering only once the body is read keeps the connection usable.
        return MHD_YES;
    }
    // Setting the size to 0 tells the engine that the whole part was consumed; a remainder would
    // be offered again.
    if (*uploadSize != 0) {
        *uploadSize = 0;
        return MHD_YES;
    }
    // Reached with the head stored by the first call and no body data left.
    HTTPResponse response = handler->m_dispatcher.respond(request, client->isLoopbackPeer(), client->isSafari());
    // Only HTTP/1.1 keeps a connection open.
    if (request.version != "HTTP/1.1")
        response.closeConnection();
    return ResponseSender::send(connection, response, request.method == "HEAD");
}
