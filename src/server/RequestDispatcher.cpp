/*
 * Turns a complete request head into a response by tests in a fixed order: version, number of
 * "Host" fields, host name, then method. The accepted port and host names are shared with the
 * setters under m_hostsMutex, which is released before the file is looked up, so a slow file does
 * not hold up other requests.
 */
#include "server/RequestDispatcher.h"

#include "server/HostHeaderCheck.h"

FileResponder &RequestDispatcher::files()
{
    return m_files;
}

void RequestDispatcher::setPort(quint16 port)
{
    const std::lock_guard lock(m_hostsMutex);
    m_port = port;
}

void RequestDispatcher::setOtherHosts(const QStringList &hosts)
{
    const std::lock_guard lock(m_hostsMutex);
    m_otherHosts = hosts;
}

bool RequestDispatcher::namesServer(const QByteArray &host) const
{
    const std::lock_guard lock(m_hostsMutex);
    return HostHeaderCheck::namesServer(host, m_port, m_otherHosts);
}

HTTPResponse RequestDispatcher::respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari)
{
    if (request.version != "HTTP/1.1")
        return HTTPResponse(505);
    const QList<QByteArray> hosts = request.values("Host");
    // Two "Host" fields are refused even when they are equal.
    if (hosts.size() != 1)
        return HTTPResponse(400);
    if (!namesServer(hosts.first()))
        return HTTPResponse(421);
    if (request.method == "GET" || request.method == "HEAD")
        return m_files.respond(request, loopbackPeer, isSafari);
    if (request.method == "POST")
        return HTTPResponse(400);
    HTTPResponse response(405);
    // HTTP requires a 405 answer to list the methods that are allowed.
    response.addField("Allow", "GET, HEAD");
    return response;
}
