/*
 * Checks how a second start of the program hands its files to the instance already running, over a
 * local socket in a private folder. The running side lives in its own thread, while the test's
 * thread plays the starting program or a misbehaving peer. What arrives is collected in the test's
 * thread, so a test sees it only while it waits in deliveries(). Each test has its own folder and
 * therefore its own socket and lock.
 */
#include "platform/InstanceChannel.h"
#include "platform/InstanceMessage.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QTest>
#include <QThread>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace {
// The running instance, in a thread of its own as it would be in a process
// of its own: handOver() blocks the thread that calls it.
class RunningInstance
{
public:
    // The channel is created without a parent, because Qt refuses to move an object that has one
    // to another thread.
    explicit RunningInstance(const QString &folder)
        : m_channel(new InstanceChannel(folder))
    {
        m_channel->moveToThread(&m_thread);
        // The receiver lives in the test's thread, so the signal is queued and the lambda runs
        // there. The list is touched by one thread only and needs no lock.
        QObject::connect(m_channel, &InstanceChannel::pathsReceived, &m_receiver,
                         [this](const QStringList &paths) { m_deliveries.append(paths); });
        m_thread.start();
        // listen() has to run in the channel's thread, where its sockets belong. The blocking call
        // needs the thread started first, and it makes the result available before the constructor
        // returns.
        QMetaObject::invokeMethod(m_channel, [channel = m_channel] { return channel->listen(); },
                                  Qt::BlockingQueuedConnection, &m_listening);
    }
    ~RunningInstance()
    {
        // The deletion is posted while the thread still runs, so the channel ends in its own
        // thread. After wait() the socket and lock are gone, and a test may start another instance
        // at once.
        m_channel->deleteLater();
        m_thread.quit();
        m_thread.wait();
    }

    bool isListening() const { return m_listening; }
    // The deliveries that have arrived, after waiting for at least `count`.
    QList<QStringList> deliveries(qsizetype count)
    {
        // Anything that would come on top has come by then too.
        if (QTest::qWaitFor([&] { return m_deliveries.size() >= count; }, 30000))
            QTest::qWait(50);
        return m_deliveries;
    }

private:
    QThread m_thread;
    QObject m_receiver;
    InstanceChannel *m_channel;
    bool m_listening = false;
    QList<QStringList> m_deliveries;
};

QString makeFile(const QString &folder, const QString &name)
{
    QFile file(folder + QLatin1Char('/') + name);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n");
    return QFileInfo(file).absoluteFilePath();
}

// What an instance that was killed leaves: a socket file nobody listens on.
void leaveDeadSocket(const QString &path)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(descriptor, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // Strictly less leaves room for the terminating zero, which comes from the zeroed structure.
    ASSERT_LT(static_cast<size_t>(name.size()), sizeof address.sun_path);
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen()
    // was never called, connecting to it is refused.
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    ::close(descriptor);
}

class InstanceChannelTest : public ::testing::Test
{
protected:
    // Short names: a socket path has room for about a hundred bytes.
    const QString m_scratch = TestEnvironment::makeScratchFolder(QStringLiteral("ic"));
    // Only a path at this point: the folder is not created here, so tests can watch the channel
    // start without one.
    const QString m_folder = m_scratch + QStringLiteral("/run");
};
} // namespace

TEST_F(InstanceChannelTest, HandedOverFilesArriveAndEverythingElseIsDropped)
{
    RunningInstance running(m_folder);
    ASSERT_TRUE(running.isListening());
    const QString book = makeFile(m_scratch, QStringLiteral("Annual report.pdf"));
    const QString other = makeFile(m_scratch, QStringLiteral("Über.pdf"));
    QDir(m_scratch).mkdir(QStringLiteral("a folder"));
    const QString previous = QDir::currentPath();
    // The current folder belongs to the whole process; it is changed just for the hand-over, so
    // that the relative names have something to resolve against.
    QDir::setCurrent(m_scratch);

    InstanceChannel starting(m_folder);
    // Relative names are the starting program's: they reach the running one made absolute.
    EXPECT_TRUE(starting.handOver({QStringLiteral("Annual report.pdf"), QStringLiteral("missing.pdf"),
                                   QStringLiteral("a folder"), book, QString(), other}));
    QDir::setCurrent(previous);

    const QList<QStringList> deliveries = running.deliveries(1);
    ASSERT_EQ(deliveries.size(), 1);
    // Six names go in and two come out. The missing file, the folder and the empty name are
    // dropped, and the book, named once relatively and once absolutely, arrives once.
    EXPECT_EQ(deliveries.at(0), (QStringList{book, other}));
}

TEST_F(InstanceChannelTest, AStartWithoutFilesStillReachesTheRunningInstance)
{
    RunningInstance running(m_folder);
    ASSERT_TRUE(running.isListening());
    EXPECT_TRUE(InstanceChannel(m_folder).handOver({}));
    // One delivery holding an empty list, which is not the same as no delivery: the running
    // instance still learns of the start.
    EXPECT_EQ(running.deliveries(1), QList<QStringList>{QStringList()});
}

TEST_F(InstanceChannelTest, OneInstanceListensAtATimeAndItsFolderIsPrivate)
{
    EXPECT_FALSE(InstanceChannel(m_folder).handOver({})) << "nothing runs yet";
    {
        RunningInstance running(m_folder);
        ASSERT_TRUE(running.isListening());
        InstanceChannel second(m_folder);
        EXPECT_FALSE(second.listen());
        EXPECT_FALSE(second.isListening());

        const QFileDevice::Permissions othersMay = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                   | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                   | QFileDevice::WriteOther | QFileDevice::ExeOther;
        EXPECT_FALSE(QFileInfo(m_folder).permissions() & othersMay);
        // Both channels use the same folder, so this path names the socket of the running
        // instance.
        const QFileInfo socket(second.socketPath());
        EXPECT_TRUE(socket.exists());
        EXPECT_FALSE(socket.permissions() & othersMay);
    }
    // Leaving the block has destroyed the running instance and waited for its thread, so the
    // folder is free by now.
    InstanceChannel next(m_folder);
    EXPECT_TRUE(next.listen()) << "the lock goes with the instance that held it";
}

TEST_F(InstanceChannelTest, ASocketLeftByAKilledInstanceBlocksNothing)
{
    ASSERT_TRUE(QDir().mkpath(m_folder));
    // mkpath follows the umask, so the folder is narrowed to its owner here, as the channel's own
    // folder would be.
    QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = InstanceChannel(m_folder).socketPath();
    leaveDeadSocket(socket);
    ASSERT_TRUE(QFileInfo::exists(socket));

    const QString book = makeFile(m_scratch, QStringLiteral("book.pdf"));
    EXPECT_FALSE(InstanceChannel(m_folder).handOver({book})) << "no instance answers on a dead socket";
    // The new instance has to replace the dead file, as binding to an existing path fails.
    RunningInstance running(m_folder);
    ASSERT_TRUE(running.isListening());
    EXPECT_TRUE(InstanceChannel(m_folder).handOver({book}));
    EXPECT_EQ(running.deliveries(1), QList<QStringList>{QStringList{book}});
}

TEST_F(InstanceChannelTest, APeerThatSendsNonsenseIsCutOffAndTheChannelGoesOn)
{
    RunningInstance running(m_folder);
    ASSERT_TRUE(running.isListening());
    const QString socketPath = InstanceChannel(m_folder).socketPath();
    char hugeLength[4];
    qToBigEndian<quint32>(0xfffffff0u, hugeLength);
    // A message is the four letters, a length of four bytes with the highest first, and then the
    // payload. This one announces 4294967280 bytes, so the length has to be refused before
    // anything waits for that much or reserves it.
    const QByteArray oversized = QByteArray("SVIM") + QByteArray(hugeLength, 4) + QByteArray(64 * 1024, 'a');
    const QByteArray valid = InstanceMessage::encode({makeFile(m_scratch, QStringLiteral("x.pdf"))});
    // The UTF-8 case gives its size of 11 explicitly, 4 + 4 + 3, because the text holds zero bytes
    // that would otherwise end it early.
    const struct
    {
        const char *what;
        QByteArray bytes;
    } peers[] = {
        {"an HTTP request", QByteArray("GET / HTTP/1.1\r\nHost: x\r\n\r\n")},
        {"a length far over the cap, then a flood", oversized},
        {"a message with more after it", valid + valid},
        {"text that is not UTF-8", QByteArray("SVIM\0\0\0\x03\xff\xfe\0", 11)},
        {"half a message, then silence", valid.first(valid.size() / 2)},
    };
    for (const auto &peer : peers) {
        QLocalSocket socket;
        socket.connectToServer(socketPath);
        ASSERT_TRUE(socket.waitForConnected(5000)) << peer.what;
        socket.write(peer.bytes);
        socket.waitForBytesWritten(5000);
        // The peer may have been cut off while it was still writing. waitForDisconnected() returns
        // false on a socket that is already closed, so the state is looked at first.
        EXPECT_TRUE(socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(15000))
            << peer.what << ": the running instance hangs up";
        EXPECT_EQ(socket.bytesAvailable(), 0) << peer.what << ": and acknowledges nothing";
    }
    {
        QLocalSocket leaving;
        leaving.connectToServer(socketPath);
        ASSERT_TRUE(leaving.waitForConnected(5000));
        // Ten bytes are the header and two of the payload. Unlike the silent peer above, this one
        // hangs up by itself in the middle of a message.
        leaving.write(valid.first(10));
        leaving.waitForBytesWritten(5000);
        leaving.disconnectFromServer();
    }

    const QString book = makeFile(m_scratch, QStringLiteral("book.pdf"));
    EXPECT_TRUE(InstanceChannel(m_folder).handOver({book}));
    // Deliveries keep their order, so anything accepted from the peers above would stand before
    // this one and break the comparison.
    EXPECT_EQ(running.deliveries(1), QList<QStringList>{QStringList{book}}) << "nothing came of the nonsense";
}
