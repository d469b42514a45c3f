#include "ServedToolSession.h"

#include "PageImageTool.h"
#include "ToolWorkerThreads.h"
#include "core/ToolArgumentLine.h"
#include "platform/ChildProcess.h"
#include "platform/security/SecurityBridge.h"

#include <QDeadlineTimer>
#include <QProcess>

#include <map>

namespace {
constexpr int kServedToolSessionStartTimeoutMs = 30000;
constexpr int kEndTimeoutMs = 2000;
constexpr int kServedToolSessionWaitSliceMs = 100;
const QByteArray kDone = QByteArrayLiteral("OK");
const QByteArray kRefused = QByteArrayLiteral("ERR ");

// A thread's sessions, one per tool. As the thread ends, every tool is told
// to end before the first is waited for.
struct ThreadSessions
{
    std::map<QString, std::unique_ptr<ServedToolSession>> byTool;

    ~ThreadSessions()
    {
        for (auto &[path, session] : byTool) {
            if (session)
                session->closeInput();
        }
    }
};
} // namespace

ServedToolSession::ServedToolSession(const QString &toolPath) : m_toolPath(toolPath)
{
    if (m_toolPath.isEmpty())
        return;
    loadSvSecurityDylib();
    m_key = securityGetKeyText().value_or(QByteArray());
    if (m_key.isEmpty())
        return;
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(PageImageTool::toolEnvironment());
    // The answers are all it says that matters; what its libraries warn about
    // must not pile up unread.
    m_process->setStandardErrorFile(QProcess::nullDevice());
    m_process->start(m_toolPath, {QStringLiteral("-s")});
    if (!m_process->waitForStarted(kServedToolSessionStartTimeoutMs)) {
        m_process.reset();
        return;
    }
    m_process->write(m_key + '\n');
}

void ServedToolSession::closeInput()
{
    if (!isRunning())
        return;
    // What is still buffered (the key of a tool never asked anything) goes
    // first: until it has, the input stays open.
    if (m_process->bytesToWrite() > 0)
        m_process->waitForBytesWritten(kEndTimeoutMs);
    m_process->closeWriteChannel();
}

ServedToolSession::~ServedToolSession()
{
    if (isRunning()) {
        closeInput();
        if (m_process->waitForFinished(kEndTimeoutMs))
            return;
    }
    // Also collects a tool that ended on its own.
    kill();
}

bool ServedToolSession::isRunning() const
{
    return m_process && m_process->state() == QProcess::Running && !ChildProcess::hasEnded(m_process->processId());
}

qint64 ServedToolSession::processId() const
{
    return isRunning() ? m_process->processId() : 0;
}

ServedToolSession::Outcome ServedToolSession::request(const QString &flag, const ToolArgumentLine &line,
                                                      std::chrono::milliseconds limit,
                                                      const std::function<bool()> &stopped)
{
    if (!m_process)
        return Outcome::NoAnswer;
    if (!isRunning()) {
        kill();
        return Outcome::Ended;
    }
    const std::optional<QByteArray> encoded =
        line.isValid() ? encodeToolArguments(line.text(), m_key) : std::nullopt;
    if (!encoded)
        return Outcome::Refused;
    m_process->write(flag.toLatin1() + ' ' + *encoded + '\n');
    const QDeadlineTimer deadline(limit);
    while (!m_process->canReadLine()) {
        if (m_process->state() != QProcess::Running) {
            kill();
            return Outcome::Ended;
        }
        if (deadline.hasExpired() || (stopped && stopped())) {
            kill();
            return Outcome::NoAnswer;
        }
        m_process->waitForReadyRead(kServedToolSessionWaitSliceMs);
    }
    const QByteArray answer = m_process->readLine().trimmed();
    m_hasAnswered = true;
    if (answer == kDone)
        return Outcome::Done;
    if (answer.startsWith(kRefused))
        return Outcome::Refused;
    // Not an answer of ours: whatever runs there is not the tool we know.
    kill();
    return Outcome::NoAnswer;
}

ServedToolSession &ServedToolSession::forThisThread(const QString &toolPath)
{
    // One per tool: a worker that draws pages and then writes basic HTML
    // pages keeps both tools.
    thread_local ThreadSessions sessions;
    std::unique_ptr<ServedToolSession> &session = sessions.byTool[toolPath];
    if (!session || !session->isRunning())
        session = std::make_unique<ServedToolSession>(toolPath);
    return *session;
}

ServedToolSession::Outcome ServedToolSession::requestOnThisThread(const QString &toolPath, const QString &flag,
                                                                  const ToolArgumentLine &line,
                                                                  std::chrono::milliseconds limit,
                                                                  const std::function<bool()> &stopped)
{
    ServedToolSession &session = forThisThread(toolPath);
    const bool kept = session.m_hasAnswered;
    const Outcome outcome = session.request(flag, line, limit, stopped);
    if (outcome != Outcome::Ended || !kept)
        return outcome;
    return forThisThread(toolPath).request(flag, line, limit, stopped);
}

void ServedToolSession::startAhead(const QStringList &toolPaths)
{
    ToolWorkerThreads::shared()
        .start(1,
               [toolPaths] {
                   for (const QString &path : toolPaths)
                       forThisThread(path);
               })
        ->wait();
}

void ServedToolSession::kill()
{
    if (!m_process)
        return;
    m_process->kill();
    m_process->waitForFinished();
    m_process.reset();
}
