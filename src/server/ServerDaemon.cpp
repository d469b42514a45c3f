/*
 * Starts the engine on a socket that already listens and ties its callbacks to one RequestHandler.
 * Construction and destruction frame the engine's life: the handler and m_heads exist before its
 * threads start and outlast them.
 */
#include "server/ServerDaemon.h"

#include <unistd.h>

ServerDaemon::ServerDaemon(int listeningSocket, RequestDispatcher &dispatcher, bool outside,
                           const ServerLimits &limits)
    : m_heads(limits.requestHeadDeadline, limits.busyMark())
    , m_handler(dispatcher, outside, m_heads, limits.maxRequestHeadBytes)
{
    // The options are variable arguments, so the compiler converts nothing: each value needs the
    // very type the engine reads, hence the cast of the timeout. MHD_OPTION_END closes the list.
    m_daemon = MHD_start_daemon(
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr, &RequestHandler::answer, &m_handler,
        MHD_OPTION_LISTEN_SOCKET, listeningSocket,
        MHD_OPTION_THREAD_POOL_SIZE, limits.threads,
        MHD_OPTION_CONNECTION_LIMIT, limits.connections,
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, limits.perAddressConnections,
        MHD_OPTION_CONNECTION_TIMEOUT, unsigned(limits.inactivityTimeout.count()),
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.connectionMemoryBytes,
        MHD_OPTION_NOTIFY_CONNECTION, &RequestHandler::connectionChanged, &m_handler,
        MHD_OPTION_URI_LOG_CALLBACK, &RequestHandler::requestStarted, &m_handler,
        MHD_OPTION_NOTIFY_COMPLETED, &RequestHandler::requestCompleted, &m_handler,
        MHD_OPTION_END);
    // An engine that did not start leaves the socket to us.
    if (!m_daemon)
        ::close(listeningSocket);
}

ServerDaemon::~ServerDaemon()
{
    // Waits for the engine's threads and reports the remaining connections as closed, which still
    // uses m_handler and m_heads.
    if (m_daemon)
        MHD_stop_daemon(m_daemon);
}

bool ServerDaemon::isRunning() const
{
    return m_daemon != nullptr;
}
