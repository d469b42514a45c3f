/*
 * Talks HTTP/1.1 over one blocking socket, with a buffer that outlives each call. Bytes received
 * go into m_buffer; read() cuts one reply off its front and leaves the rest, so replies that
 * arrive together can be read one after another.
 */
#include "HttpTestClient.h"

#include <QElapsedTimer>

namespace {
constexpr int kWaitMs = 30000;
} // namespace

HttpTestClient::HttpTestClient(quint16 port, const QString &address, const QString &source)
{
    // The local address has to be bound before connecting, which would otherwise pick one itself.
    if (!source.isEmpty())
        m_socket.bind(QHostAddress(source));
    m_socket.connectToHost(address, port);
    m_socket.waitForConnected(kWaitMs);
}

bool HttpTestClient::isConnected() const
{
    return m_socket.state() == QAbstractSocket::ConnectedState;
}

void HttpTestClient::send(const QByteArray &bytes)
{
    m_socket.write(bytes);
    m_socket.waitForBytesWritten(kWaitMs);
}

// Waits until the buffer holds `wanted` bytes; false when the connection ends or stays quiet
// first.
bool HttpTestClient::fill(qsizetype wanted)
{
    QElapsedTimer clock;
    clock.start();
    while (m_buffer.size() < wanted) {
        // Taken before waiting: waitForReadyRead reports new data, not bytes the socket already
        // holds.
        m_buffer += m_socket.readAll();
        if (m_buffer.size() >= wanted)
            break;
        if (clock.elapsed() > kWaitMs || !m_socket.waitForReadyRead(kWaitMs)) {
            // The last bytes can arrive together with the close, so they are collected before
            // giving up.
            m_buffer += m_socket.readAll();
            return m_buffer.size() >= wanted;
        }
    }
    return true;
}

std::optional<HttpTestReply> HttpTestClient::read(bool noBody)
{
    qsizetype end = -1;
    while ((end = m_buffer.indexOf("\r\n\r\n")) < 0) {
        // One byte more than is held means waiting for whatever comes next.
        if (!fill(m_buffer.size() + 1))
            return std::nullopt;
    }
    const QList<QByteArray> lines = m_buffer.left(end).split('\n');
    m_buffer.remove(0, end + 4);
    HttpTestReply reply;
    const QList<QByteArray> statusLine = lines.first().trimmed().split(' ');
    if (statusLine.size() < 2 || statusLine.first() != "HTTP/1.1")
        return std::nullopt;
    reply.status = statusLine.at(1).toInt();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Splitting at '\n' leaves a '\r' that trimmed() removes: "Content-Length: 5\r" is stored
        // as "content-length" with "5". A repeated field keeps its last value.
        reply.fields.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Replies to HEAD and 304 may state a length without sending a body; waiting for it would
    // stall.
    const qsizetype length = noBody || reply.status == 304 ? 0 : reply.field("Content-Length").toLongLong();
    if (!fill(length))
        return std::nullopt;
    reply.body = m_buffer.left(length);
    m_buffer.remove(0, length);
    return reply;
}

bool HttpTestClient::waitForClose(int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (m_socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
        // Short waits let the loop check the time limit again.
        m_socket.waitForReadyRead(100);
        m_buffer += m_socket.readAll();
    }
    return m_socket.state() != QAbstractSocket::ConnectedState;
}

QByteArray HttpTestClient::request(const QByteArray &method, const QByteArray &path, quint16 port,
                                   const QByteArray &extraFields)
{
    // Each line in extraFields has to bring its own "\r\n", as the blank line that ends the head
    // follows directly.
    return method + ' ' + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(port) + "\r\n" + extraFields +
           "\r\n";
}
