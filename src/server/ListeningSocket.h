#pragma once

#include <QHostAddress>

// A TCP socket listening on one address and port, non-blocking and closed on
// exec. The object closes it unless it was handed over.
class ListeningSocket
{
public:
    // Listens at `address`:`port` (0: a free port the system picks).
    ListeningSocket(const QHostAddress &address, quint16 port);
    ~ListeningSocket();
    ListeningSocket(const ListeningSocket &) = delete;
    ListeningSocket &operator=(const ListeningSocket &) = delete;

    bool isListening() const;
    // The errno of the failure (EADDRINUSE: the port is taken); 0 while listening.
    int error() const;
    quint16 port() const;
    // Hands the descriptor over: from now on the new owner closes it.
    int release();

private:
    int m_fd = -1;
    int m_error = 0;
    quint16 m_port = 0;
};
