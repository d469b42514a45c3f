/*
 * Runs a Python FTP script as a child process and learns its port from what it prints. start()
 * builds the command line, launches the process and polls standard output until a "PORT" line
 * arrives. Standard error goes to a log file instead, which becomes the error text when no port
 * comes. stop() ends the server by closing its input and kills it only if that is not enough.
 */
#include "LocalFtpServer.h"

#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QFile>

namespace {
// Used twice in start(), for the launch and then for the port line, so the two waits together can
// last about 60 seconds.
constexpr int kStartMilliseconds = 30000; // key generation for TLS takes a few seconds

// The system's Python, which carries Debian's FTP library.
QString python()
{
    return QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                             : QStringLiteral("python3");
}
} // namespace

LocalFtpServer::LocalFtpServer(const QString &root, const QString &user, const QString &password, Options options)
    : m_root(root)
    , m_user(user)
    , m_password(password)
    , m_options(options)
{
}

// Gives the server its orderly end first: QProcess's own destructor would kill a process that
// still runs.
LocalFtpServer::~LocalFtpServer()
{
    stop();
}

bool LocalFtpServer::start()
{
    QStringList arguments{QStringLiteral(SV_TEST_FIXTURES_DIR "/ftp/local_ftp_server.py"),
                          QStringLiteral("--root"),
                          m_root,
                          QStringLiteral("--user"),
                          m_user,
                          QStringLiteral("--password"),
                          m_password,
                          QStringLiteral("--readonly-user"),
                          QStringLiteral("reader")};
    if (m_options.tls)
        arguments << QStringLiteral("--tls") << TestEnvironment::makeScratchFolder(QStringLiteral("ftp-tls"));
    if (m_options.throttleBytes > 0)
        arguments << QStringLiteral("--throttle") << QString::number(m_options.throttleBytes);
    // To a file: a pipe nobody reads would stop the server once it is full.
    m_logFile = TestEnvironment::makeScratchFolder(QStringLiteral("ftp-log")) + QStringLiteral("/server.log");
    m_process.setStandardErrorFile(m_logFile);
    m_process.start(python(), arguments);
    if (!m_process.waitForStarted(kStartMilliseconds)) {
        m_error = m_process.errorString();
        return false;
    }
    QDeadlineTimer deadline(kStartMilliseconds);
    QByteArray out;
    // Also ends once the process exits, so a script that fails at once does not use up the whole
    // deadline.
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        m_process.waitForReadyRead(200);
        // Appended, because the port line may arrive in pieces.
        out += m_process.readAllStandardOutput();
        const qsizetype at = out.indexOf("PORT ");
        const qsizetype end = out.indexOf('\n', at);
        // Both checks count: without "PORT " `at` is -1, and the newline search could still find
        // something. A line without its newline may hold only part of the number.
        if (at >= 0 && end > at) {
            // For "PORT 40123" and a newline, `at` is 0 and `end` is 10, so five characters from
            // position 5 give 40123.
            m_port = out.mid(at + 5, end - at - 5).trimmed().toInt();
            return m_port > 0;
        }
    }
    // Stopped before the log is read, so that the log holds all the server wrote.
    stop();
    m_error = QStringLiteral("the FTP server did not start: ") + log();
    return false;
}

void LocalFtpServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.closeWriteChannel(); // the server ends when its input closes
    if (!m_process.waitForFinished(5000)) {
        // After five seconds without an exit; the second wait collects the killed process.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QString LocalFtpServer::log() const
{
    // Opened anew on each call, so it can be read while the server runs; empty if the file cannot
    // be opened.
    QFile file(m_logFile);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
