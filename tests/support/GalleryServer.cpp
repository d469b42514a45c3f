/*
 * A small HTTP server driven by Qt's signals. Each connection gathers bytes until the request's
 * headers are complete, then the path is recorded and either answered from m_files or parked in
 * m_waiting until release(). Each answer closes its connection.
 */
#include "support/GalleryServer.h"

#include <QFileInfo>
#include <QUrl>

namespace {
QByteArray contentType(const QString &path)
{
    const QString kind = QFileInfo(path).suffix().toLower();
    if (kind == QLatin1String("html"))
        return "text/html; charset=utf-8";
    if (kind == QLatin1String("png"))
        return "image/png";
    if (kind == QLatin1String("jpg"))
        return "image/jpeg";
    return "application/octet-stream";
}
} // namespace

GalleryServer::GalleryServer()
{
    // Port 0 lets the system choose a free port, which address() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            // Belongs to the connection, since a request may arrive in several reads; the
            // disconnected handler frees it.
            auto *buffer = new QByteArray;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
                delete buffer;
                socket->deleteLater();
            });
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                if (!buffer->contains("\r\n\r\n"))
                    return;
                // "GET /a.zip?x=1 HTTP/1.1" gives the path "/a.zip"; a line without a second word
                // gives an empty path.
                const QList<QByteArray> words = buffer->left(buffer->indexOf("\r\n")).split(' ');
                buffer->clear();
                const QString path = words.size() > 1 ? QUrl(QString::fromUtf8(words.at(1))).path() : QString();
                // Recorded before the check for held paths, so a test can see a request that is
                // still waiting.
                m_requests.append(path);
                if (m_held.contains(path))
                    m_waiting.append({socket, path});
                else
                    answer(socket, path);
            });
        }
    });
}

QString GalleryServer::address() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

void GalleryServer::put(const QString &path, const QByteArray &data)
{
    m_files.insert(path, data);
}

void GalleryServer::hold(const QString &path)
{
    m_held.insert(path);
}

void GalleryServer::release()
{
    m_held.clear();
    const auto waiting = m_waiting;
    m_waiting.clear();
    for (const auto &[socket, path] : waiting) {
        // The pointer is null when the client hung up and its socket was deleted meanwhile.
        if (socket)
            answer(socket, path);
    }
}

void GalleryServer::answer(QTcpSocket *socket, const QString &path)
{
    // Looked up only now, so a held path gets the data last put before its release.
    const bool found = m_files.contains(path);
    const QByteArray body = found ? m_files.value(path) : QByteArray("not found");
    socket->write("HTTP/1.1 " + QByteArray(found ? "200 OK" : "404 Not Found") + "\r\nContent-Type: "
                  + contentType(path) + "\r\nContent-Length: " + QByteArray::number(body.size())
                  + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n");
    socket->write(body);
    // Closes only after the pending bytes have been written.
    socket->disconnectFromHost();
}
