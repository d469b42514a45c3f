#pragma once

#include "server/HTTPServer.h"
#include "server/LanPublisher.h"

#include <QString>

#include <chrono>

// The preview web server of the open book: serves one folder over HTTP/1.1
// to this machine (127.0.0.1 and ::1), and to the local network only while the
// LAN preview is on, when it is also announced through Avahi. Requests are
// answered on the server's own threads; every member here is called from the
// thread that made the object.
class DemoServer
{
public:
    // `name`: the name announced on the network (the product name when empty).
    // The first port tried is 8000 to 8999; the LAN preview follows the setting.
    explicit DemoServer(const QString &name = QString());
    ~DemoServer();
    DemoServer(const DemoServer &) = delete;
    DemoServer &operator=(const DemoServer &) = delete;

    // Serves `folder` from now on, also while running; a folder that does not
    // exist is ignored and the previous one stays.
    void setDocumentRoot(const QString &folder);
    QString documentRoot() const;

    // The first port start() tries (0: any free port the system picks).
    void setPort(int port);
    // A connection silent for this long is closed (30 s unless set); taken
    // at the next start().
    void setInactivityTimeout(std::chrono::seconds timeout);
    // Listens at the first free port upwards from port(); after 100 busy
    // ports at any free one. False when none could be had.
    bool start();
    // Closes the listeners and the open connections; false when not running.
    bool stop();
    bool status() const;
    bool isOnServer() const;
    int port() const;
    // The address another machine uses for the LAN preview ("127.0.0.1" when
    // the machine has no other IPv4 address).
    QString hostIP() const;

    // Switches the LAN preview: listening on the LAN addresses and the
    // announcement. Off closes those listeners and their connections and
    // withdraws the announcement.
    void setLanPreview(bool on);
    bool lanPreview() const;
    // Whether the announcement is made (false without an Avahi daemon).
    bool isAnnounced() const;

private:
    void applyLanPreview();

    HTTPServer m_server;
    LanPublisher m_publisher;
    QString m_documentRoot;
    int m_port;
    bool m_isSucceed = false;
    bool m_lan;
};
