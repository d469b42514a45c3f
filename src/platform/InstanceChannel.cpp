#include "InstanceChannel.h"

#include "AppPaths.h"
#include "FolderLock.h"
#include "InstanceMessage.h"
#include "TempFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>

namespace {
constexpr int kConnectMs = 1000;
// How long a start waits for an instance that holds the lock but does not
// listen yet (it is starting up at the same moment).
constexpr int kStartingInstanceMs = 3000;
constexpr int kRetryMs = 50;
constexpr int kAnswerMs = 5000;
// A peer that has not sent its whole message by then is cut off.
constexpr int kPeerMs = 5000;

QString defaultFolder()
{
    const QString base = AppPaths::privateTempBase();
    return base.isEmpty() ? QString() : base + QStringLiteral("/instance");
}
} // namespace

InstanceChannel::InstanceChannel(QObject *parent)
    : InstanceChannel(defaultFolder(), parent)
{
}

InstanceChannel::InstanceChannel(const QString &folder, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
{
}

InstanceChannel::~InstanceChannel()
{
    // The socket goes before the lock: whoever takes the lock next finds
    // nothing of ours. So does the folder, when nothing else is in it.
    delete m_server;
    if (m_hold)
        QDir().rmdir(m_folder);
}

QString InstanceChannel::socketPath() const
{
    return m_folder.isEmpty() ? QString() : m_folder + QStringLiteral("/socket");
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

bool InstanceChannel::handOver(const QStringList &paths)
{
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir())
        return false;
    QStringList absolute;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            absolute.append(QFileInfo(path).absoluteFilePath());
    }
    const QByteArray message = InstanceMessage::encode(absolute);
    if (message.isEmpty())
        return false;
    const QDeadlineTimer starting(kStartingInstanceMs);
    for (;;) {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        if (socket.waitForConnected(kConnectMs))
            return sendAndAwaitAcknowledge(socket, message);
        if (!isHeldElsewhere() || starting.hasExpired())
            return false;
        QThread::msleep(kRetryMs);
    }
}

bool InstanceChannel::isHeldElsewhere() const
{
    if (m_hold)
        return false;
    const FolderLock probe(m_folder);
    return !probe.isHeld();
}

bool InstanceChannel::sendAndAwaitAcknowledge(QLocalSocket &socket, const QByteArray &message) const
{
    const QDeadlineTimer answer(kAnswerMs);
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(answer.remainingTime()))
            return false;
    }
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(answer.remainingTime()))
            return false;
    }
    char reply = 0;
    return socket.getChar(&reply) && reply == InstanceMessage::kAcknowledge;
}

bool InstanceChannel::listen()
{
    if (isListening())
        return true;
    if (m_folder.isEmpty() || !TempFolders::ensurePrivateFolder(m_folder))
        return false;
    auto hold = std::make_unique<FolderLock>(m_folder);
    if (!hold->isHeld())
        return false;
    // Holding the lock proves no instance serves this socket: a file there
    // was left by one that was killed.
    QLocalServer::removeServer(socketPath());
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(socketPath())) {
        delete server;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &InstanceChannel::takeConnections);
    m_server = server;
    m_hold = std::move(hold);
    return true;
}

void InstanceChannel::takeConnections()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        m_received.insert(socket, QByteArray());
        socket->setReadBufferSize(InstanceMessage::kHeaderBytes + InstanceMessage::kMaxPayloadBytes + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { drop(socket); });
        QTimer::singleShot(kPeerMs, socket, [this, socket] {
            if (m_received.contains(socket))
                drop(socket);
        });
        readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    const auto found = m_received.find(socket);
    if (found == m_received.end())
        return;
    QByteArray &bytes = found.value();
    // Never more than one byte past the largest message: enough to see it is too long.
    const qint64 room = InstanceMessage::kHeaderBytes + InstanceMessage::kMaxPayloadBytes + 1 - bytes.size();
    bytes += socket->read(room);
    QStringList paths;
    switch (InstanceMessage::decode(bytes, &paths)) {
    case InstanceMessage::Decoded::NeedMore:
        return;
    case InstanceMessage::Decoded::Invalid:
        drop(socket);
        return;
    case InstanceMessage::Decoded::Complete:
        break;
    }
    m_received.erase(found);
    socket->putChar(InstanceMessage::kAcknowledge);
    socket->flush();
    socket->disconnectFromServer();
    emit pathsReceived(existingFiles(paths));
}

void InstanceChannel::drop(QLocalSocket *socket)
{
    // Also reached for an answered socket once it disconnects. Runs once per
    // socket: the connections to it go first.
    m_received.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

QStringList InstanceChannel::existingFiles(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        const QString clean = QDir::cleanPath(path);
        if (QDir::isAbsolutePath(clean) && QFileInfo(clean).isFile() && !files.contains(clean))
            files.append(clean);
    }
    return files;
}
