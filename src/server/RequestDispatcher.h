#pragma once

#include "server/FileResponder.h"
#include "server/HTTPRequestHead.h"
#include "server/HTTPResponse.h"

#include <QStringList>

#include <mutex>

// Decides what a complete request gets: 505 for another HTTP version, 400 or
// 421 for a missing or foreign "Host", the file for GET and HEAD (the engine
// leaves out the body of HEAD), 400 for POST and 405 for every other method.
// respond() runs on the server's threads, several at once; the setters may be
// called from any thread meanwhile.
class RequestDispatcher
{
public:
    FileResponder &files();

    // The port and the further host names (LAN addresses) that "Host" may name.
    void setPort(quint16 port);
    void setOtherHosts(const QStringList &hosts);

    HTTPResponse respond(const HTTPRequestHead &request, bool loopbackPeer, bool &isSafari);

private:
    bool namesServer(const QByteArray &host) const;

    FileResponder m_files;
    mutable std::mutex m_hostsMutex;
    quint16 m_port = 0;
    QStringList m_otherHosts;
};
