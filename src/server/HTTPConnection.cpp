/*
 * Runs one client connection, driven by the signals of its socket and a timer. Received bytes
 * gather in m_ibuffer until the parser can cut off a whole request; the dispatcher answers it, and
 * a file body follows in pieces as the socket drains. m_responding holds back the next request
 * until the current response has been handed to the socket, which keeps the answers in order.
 * Time-outs, errors and disconnects end in invalidate().
 */
#include "server/HTTPConnection.h"

#include "server/HTTPRequestParser.h"
#include "server/HTTPResponse.h"
#include "server/RequestDispatcher.h"

#include <QTcpSocket>

namespace {
// File bodies go out in pieces of this size, and the next piece (or the next
// response) waits until the socket holds less than this.
constexpr qint64 kChunk = 256 * 1024;
// What the socket reads ahead of the request being answered.
constexpr qint64 kReadAhead = 64 * 1024;
} // namespace

HTTPConnection::HTTPConnection(QTcpSocket *socket, RequestDispatcher &dispatcher, bool outside, QObject *parent)
    : QObject(parent)
    , m_socket(socket)
    , m_dispatcher(dispatcher)
    , m_outside(outside)
    , m_loopbackPeer(!outside && socket->peerAddress().isLoopback())
{
    m_socket->setParent(this);
    m_socket->setReadBufferSize(kReadAhead);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HTTPConnection::invalidate);
    connect(m_socket, &QTcpSocket::readyRead, this, &HTTPConnection::processIncomingBytes);
    // Progress in writing restarts the idle time only while there is still something to send. The
    // current body goes on first, then requests that waited for the socket to fall below kChunk.
    connect(m_socket, &QTcpSocket::bytesWritten, this, [this] {
        if (m_responding || m_socket->bytesToWrite() > 0)
            arm(Wait::Idle);
        processOutgoingBytes();
        processIncomingBytes();
    });
    connect(m_socket, &QTcpSocket::disconnected, this, &HTTPConnection::invalidate);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HTTPConnection::invalidate);
    arm(Wait::Head);
}

bool HTTPConnection::isOutside() const
{
    return m_outside;
}

void HTTPConnection::invalidate()
{
    if (m_closed)
        return;
    // Set before abort(), which can emit disconnected and so call this method again; the nested
    // call then returns at once and closed() is emitted a single time.
    m_closed = true;
    m_valid = false;
    m_timer.stop();
    m_body.close();
    m_socket->abort();
    emit closed(this);
    // Deleted later because this may be running inside a signal of the socket or timer that the
    // connection owns.
    deleteLater();
}

void HTTPConnection::processIncomingBytes()
{
    // The loop below already running picks up whatever arrived.
    if (m_inIncoming)
        return;
    // A short response finishes within startResponse(), and finishResponse() calls back here; the
    // flag turns that recursion into another round of the loop.
    m_inIncoming = true;
    while (m_valid && !m_responding && m_socket->bytesToWrite() < kChunk) {
        m_ibuffer += m_socket->readAll();
        const HTTPRequestParser::Result parsed = HTTPRequestParser::parse(m_ibuffer);
        if (parsed.state == HTTPRequestParser::Result::NeedMore) {
            // Armed only on the change to Wait::Head, so that further pieces of an unfinished
            // request do not restart its time.
            if (!m_ibuffer.isEmpty() && m_wait != Wait::Head)
                arm(Wait::Head);
            break;
        }
        if (parsed.state == HTTPRequestParser::Result::Failed) {
            // After a malformed request nobody can tell where the next one starts, so the buffered
            // bytes are dropped and the connection ends with the answer.
            m_ibuffer.clear();
            startResponse(HTTPResponse::empty(parsed.failureStatus), true);
            continue;
        }
        m_ibuffer.remove(0, parsed.consumed);
        // Only HTTP/1.1 keeps a connection open without asking.
        const bool closeAfter = parsed.head.wantsClose() || parsed.head.version != "HTTP/1.1";
        startResponse(m_dispatcher.respond(parsed.head, m_loopbackPeer, m_isSafari), closeAfter);
    }
    m_inIncoming = false;
}

void HTTPConnection::startResponse(HTTPResponse response, bool closeAfter)
{
    if (!response.filePath().isEmpty()) {
        m_body.setFileName(response.filePath());
        if (!m_body.open(QIODevice::ReadOnly) || !m_body.seek(response.fileOffset())) {
            m_body.close();
            response = HTTPResponse::empty(404);
        }
    }
    m_closeAfter = closeAfter;
    if (closeAfter)
        response.addField("Connection", "close");
    // Must be set before processOutgoingBytes(), which otherwise returns at once and never
    // finishes the response.
    m_responding = true;
    arm(Wait::Idle);
    m_socket->write(response.serializedHead());
    if (!response.body().isEmpty())
        m_socket->write(response.body());
    // Stays 0 for a body in memory, already written whole, so the call below finishes the response
    // directly.
    m_bodyLeft = m_body.isOpen() ? response.fileLength() : 0;
    processOutgoingBytes();
}

void HTTPConnection::processOutgoingBytes()
{
    if (!m_responding)
        return;
    // A file range of 600000 bytes goes out as 262144, 262144 and 75712 bytes; each full piece
    // fills the socket to the limit, and bytesWritten brings control back here.
    while (m_bodyLeft > 0 && m_socket->bytesToWrite() < kChunk) {
        const QByteArray piece = m_body.read(qMin(kChunk, m_bodyLeft));
        // The file shrank under us: the promised length cannot be kept.
        if (piece.isEmpty()) {
            invalidate();
            return;
        }
        m_socket->write(piece);
        m_bodyLeft -= piece.size();
    }
    if (m_bodyLeft == 0)
        finishResponse();
}

void HTTPConnection::finishResponse()
{
    m_body.close();
    m_responding = false;
    if (m_closeAfter) {
        m_valid = false;
        // Qt still sends what is waiting in the socket before it disconnects; the disconnected
        // signal then leads to invalidate(). Clearing m_valid keeps further requests from being
        // read meanwhile.
        m_socket->disconnectFromHost();
        return;
    }
    arm(Wait::Idle);
    processIncomingBytes();
}

void HTTPConnection::arm(Wait wait)
{
    m_wait = wait;
    m_timer.start(wait == Wait::Head ? headTimeoutMs : idleTimeoutMs);
}
