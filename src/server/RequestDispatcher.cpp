#include "server/RequestDispatcher.h"

#include "server/HostHeaderCheck.h"

FileResponder &RequestDispatcher::files()
{
    return m_files;
}

void RequestDispatcher::setPort(quint16 port)
{
    m_port = port;
}

void RequestDispatcher::setOtherHosts(const QStringList &hosts)
{
    m_otherHosts = hosts;
}

HTTPResponse RequestDispatcher::respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari)
{
    if (request.version != "HTTP/1.1")
        return HTTPResponse::empty(505);
    const QList<QByteArray> hosts = request.values("Host");
    if (hosts.size() != 1)
        return HTTPResponse::empty(400);
    if (!HostHeaderCheck::namesServer(hosts.first(), m_port, m_otherHosts))
        return HTTPResponse::empty(421);
    if (request.method == "GET" || request.method == "HEAD") {
        HTTPResponse response = m_files.respond(request, loopbackPeer, isSafari);
        if (request.method == "HEAD")
            response.dropBody();
        return response;
    }
    if (request.method == "POST")
        return HTTPResponse::empty(400);
    HTTPResponse response = HTTPResponse::empty(405);
    response.addField("Allow", "GET, HEAD");
    return response;
}
