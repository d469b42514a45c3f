#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class FolderLock;
class QLocalServer;
class QLocalSocket;

// One running instance of the program per user. The running instance holds a
// lock on a private folder and listens on a local socket in it; a later start
// hands its files over through that socket and ends. The folder is the
// user's own (mode 0700, below the private runtime folder) and so is the
// socket, so no other user can connect.
//
// The lock, not the socket file, says whether an instance runs: the system
// drops it when the holder ends however it ends, so the socket a killed
// instance left behind never blocks the next start.
class InstanceChannel : public QObject
{
    Q_OBJECT

public:
    // The channel in "instance" below AppPaths::privateTempBase().
    explicit InstanceChannel(QObject *parent = nullptr);
    // The channel in `folder` (made, mode 0700, when missing; its parent must exist).
    explicit InstanceChannel(const QString &folder, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // Sends `paths` (empty ones left out), made absolute against the
    // current folder, to the running instance. True when it acknowledged
    // them; false when no instance runs or it does not answer. Waits a
    // little for an instance that holds the lock but is still starting.
    // Blocks the calling thread: the running instance must live in another
    // thread or process.
    bool handOver(const QStringList &paths);
    // Makes this the running instance: takes the lock, clears a socket left
    // by a killed one and listens. False when another instance holds the
    // lock or the socket cannot be made.
    bool listen();
    bool isListening() const;

    QString socketPath() const;

signals:
    // The files a later start handed over: absolute paths of existing files,
    // anything else dropped. Empty when it named none (it still asked for
    // the program, so show the window).
    void pathsReceived(const QStringList &paths);

private:
    bool isHeldElsewhere() const;
    bool sendAndAwaitAcknowledge(QLocalSocket &socket, const QByteArray &message) const;
    void takeConnections();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket);
    static QStringList existingFiles(const QStringList &paths);

    const QString m_folder;
    std::unique_ptr<FolderLock> m_hold;
    QLocalServer *m_server = nullptr;
    QHash<QLocalSocket *, QByteArray> m_received;
};
