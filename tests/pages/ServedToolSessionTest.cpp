/*
 * Runs the page image tool as a long-lived child process and checks how its sessions answer,
 * refuse, time out, get replaced and end. A test sends its requests either to a session object of
 * its own or through the per-thread calls, where the thread and the tool path together pick the
 * session. What a session reports is then held against the pictures in the scratch folder and
 * against /proc, which ties these tests to Linux. Small shell scripts take the tool's place where
 * it has to stay silent or end slowly.
 */
#include "core/ToolArgumentLine.h"
#include "pages/PageImageTool.h"
#include "pages/ServedToolSession.h"
#include "pages/StopFlag.h"
#include "pages/ThreadedPageRun.h"
#include "pages/ToolWorkerThreads.h"
#include "support/ChildProcesses.h"
#include "support/PdfFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>

using namespace std::chrono_literals;

namespace {
// The spaces and the ampersand make a request carry characters that a shell would not take
// literally.
const QString kServedToolSessionPassword = QStringLiteral("hunter2 & more");
// Generous limit for requests that should be answered; the time-out case below brings its own 300
// ms.
constexpr std::chrono::milliseconds kLimit = 60s;

// A killed process keeps its /proc entry until its parent has waited for it, so false means ended
// and reaped, not merely signalled.
bool processExists(qint64 pid)
{
    return pid > 0 && QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
}

class ToolSession : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tool = PageImageTool::defaultToolPath();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty tool path.
        ASSERT_FALSE(m_tool.isEmpty()) << "Tollvane is not built";
        m_folder = QDir(TestEnvironment::makeScratchFolder(QStringLiteral("session")));
        m_pdf = m_folder.filePath(QStringLiteral("secret-book.pdf"));
        const QString plain = m_folder.filePath(QStringLiteral("plain.pdf"));
        // Page 1 is taller than wide and page 2 wider than tall, so the side that measures 300
        // pixels in an output tells which of them was drawn.
        ASSERT_TRUE(PdfFixtures::writePdf(plain, {QSizeF(612, 792), QSizeF(1224, 792)}));
        ASSERT_TRUE(PdfFixtures::writeEncryptedCopy(plain, m_pdf, kServedToolSessionPassword));
    }

    QString output(int n) const { return m_folder.filePath(QStringLiteral("secret-page-%1.jpg").arg(n)); }
    // The page number counts from one, while n only names the output file, so the same page can be
    // drawn into several files.
    ToolArgumentLine page(int page, int n) const
    {
        return PageImageTool::renderLine(m_pdf, output(n), page, 300, 90, kServedToolSessionPassword);
    }

    // A stand-in tool: a shell script with this body.
    QString script(const QString &name, const QByteArray &body) const
    {
        QFile file(m_folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body);
        // Must be closed before the script is started: Linux refuses to execute a file that is
        // still open for writing.
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return file.fileName();
    }

    QString m_tool;
    QDir m_folder;
    QString m_pdf;
};
} // namespace

TEST_F(ToolSession, OneProcessServesPageAfterPageAndShowsNoPathOrPassword)
{
    ServedToolSession session(m_tool);
    ASSERT_TRUE(session.isRunning());
    const qint64 pid = session.processId();
    // The pages asked for are 1, 2, 1, 2, so the tool also goes back to pages it has drawn. Output
    // 0 is therefore the upright page and output 3 the wide one.
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(session.request(QStringLiteral("-w"), page(n % 2 + 1, n), kLimit),
                  ServedToolSession::Outcome::Done)
            << n;
    EXPECT_EQ(QImage(output(0)).height(), 300);
    EXPECT_EQ(QImage(output(3)).width(), 300);
    EXPECT_EQ(session.processId(), pid);

    for (const QString &name : {QStringLiteral("cmdline"), QStringLiteral("environ")}) {
        QFile file(QStringLiteral("/proc/%1/%2").arg(pid).arg(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray seen = file.readAll();
        if (name == QLatin1String("cmdline")) {
            // The kernel ends each argument with a NUL byte. The explicit length of 4 keeps both
            // NULs around "-s"; without it the array would stop at the first one and be empty.
            EXPECT_EQ(seen, QFile::encodeName(m_tool) + QByteArray("\0-s\0", 4));
        }
        for (const QByteArray &secret : {kServedToolSessionPassword.toUtf8(), QByteArray("secret-book"), QByteArray("secret-page")})
            EXPECT_FALSE(seen.contains(secret)) << name.toStdString() << ": " << secret.constData();
    }
}

TEST_F(ToolSession, ARefusedRequestLeavesTheSessionServing)
{
    ServedToolSession session(m_tool);
    const qint64 pid = session.processId();
    // The PDF has two pages, so page 3 is a well-formed request that fails on its content; the
    // next one is refused because of the line itself.
    EXPECT_EQ(session.request(QStringLiteral("-w"), page(3, 0), kLimit), ServedToolSession::Outcome::Refused);
    ToolArgumentLine invalid;
    invalid.addPlain(QStringLiteral("s"), QStringLiteral("not plain/"));
    EXPECT_EQ(session.request(QStringLiteral("-w"), invalid, kLimit), ServedToolSession::Outcome::Refused);
    EXPECT_FALSE(QFileInfo::exists(output(0)));
    EXPECT_EQ(session.request(QStringLiteral("-w"), page(1, 1), kLimit), ServedToolSession::Outcome::Done);
    // The same process id shows that the good request was served by the tool that had refused two,
    // not by a restarted one.
    EXPECT_EQ(session.processId(), pid);
}

TEST_F(ToolSession, AHungOrStoppedToolIsKilled)
{
    // Reads its requests and never answers.
    const QString silent = script(QStringLiteral("silent"), "cat >/dev/null\n");
    struct Case
    {
        const char *why;
        std::chrono::milliseconds limit;
        std::function<bool()> stopped;
    };
    // The first case can end only by its short limit, as its stop function is empty. In the second
    // the limit is a minute away, so the stop function, true from the first call, has to end the
    // wait.
    const Case cases[] = {
        {"no answer in time", 300ms, {}},
        {"stopped", kLimit, [] { return true; }},
    };
    for (const Case &c : cases) {
        ServedToolSession session(silent);
        const qint64 pid = session.processId();
        ASSERT_TRUE(processExists(pid)) << c.why;
        EXPECT_EQ(session.request(QStringLiteral("-w"), page(1, 0), c.limit, c.stopped),
                  ServedToolSession::Outcome::NoAnswer)
            << c.why;
        EXPECT_FALSE(session.isRunning()) << c.why;
        // Holds right after request() returns, so the session must have waited for the killed
        // process as well as signalled it.
        EXPECT_FALSE(processExists(pid)) << c.why;
    }
}

TEST_F(ToolSession, EachThreadKeepsItsSessionAndADeadOneIsReplaced)
{
    ServedToolSession &first = ServedToolSession::forThisThread(m_tool);
    const qint64 pid = first.processId();
    ASSERT_TRUE(processExists(pid));
    // Compares addresses: a second call with the same path on the same thread must give the very
    // same object, not an equal one.
    EXPECT_EQ(&ServedToolSession::forThisThread(m_tool), &first);
    EXPECT_EQ(first.request(QStringLiteral("-w"), page(1, 0), kLimit), ServedToolSession::Outcome::Done);
    EXPECT_EQ(ServedToolSession::forThisThread(m_tool).processId(), pid);

    // Killed from outside: that session says so, and the next one for this
    // thread is a new tool.
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    EXPECT_EQ(first.request(QStringLiteral("-w"), page(1, 1), kLimit), ServedToolSession::Outcome::Ended);
    // Asking again is what brings the replacement; the request just before reported Ended and did
    // not start a new tool by itself.
    ServedToolSession &second = ServedToolSession::forThisThread(m_tool);
    EXPECT_NE(second.processId(), pid);
    EXPECT_EQ(second.request(QStringLiteral("-w"), page(2, 2), kLimit), ServedToolSession::Outcome::Done);

    // A kept tool killed just before a request, still exiting when it comes:
    // the request goes to a fresh tool and is answered.
    const qint64 killedPid = second.processId();
    ::kill(static_cast<pid_t>(killedPid), SIGKILL);
    EXPECT_EQ(ServedToolSession::requestOnThisThread(m_tool, QStringLiteral("-w"), page(2, 4), kLimit),
              ServedToolSession::Outcome::Done);
    EXPECT_TRUE(QFileInfo::exists(output(4)));
    const qint64 secondPid = ServedToolSession::forThisThread(m_tool).processId();
    EXPECT_NE(secondPid, killedPid);
    // Zero would also differ from the killed id, so this makes sure that there is a process at
    // all.
    EXPECT_NE(secondPid, 0);

    // Another tool path gives another session beside it: the thread keeps both.
    const QString other = script(QStringLiteral("other"), "cat >/dev/null\n");
    ServedToolSession &otherSession = ServedToolSession::forThisThread(other);
    EXPECT_EQ(otherSession.toolPath(), other);
    EXPECT_NE(otherSession.processId(), secondPid);
    EXPECT_EQ(ServedToolSession::forThisThread(m_tool).processId(), secondPid);
    EXPECT_EQ(ServedToolSession::requestOnThisThread(m_tool, QStringLiteral("-w"), page(1, 5), kLimit),
              ServedToolSession::Outcome::Done);
    // Using the first tool again must not have ended or replaced the other one.
    EXPECT_EQ(ServedToolSession::forThisThread(other).processId(), otherSession.processId());

    // Another thread has its own, which ends with the thread.
    qint64 threadPid = 0;
    std::thread worker([&] {
        ServedToolSession &own = ServedToolSession::forThisThread(m_tool);
        threadPid = own.processId();
        EXPECT_EQ(own.request(QStringLiteral("-w"), page(1, 3), kLimit), ServedToolSession::Outcome::Done);
    });
    // The join orders the worker's write to threadPid before the reads below, and the thread is
    // over by the time its process is looked for.
    worker.join();
    EXPECT_NE(threadPid, ServedToolSession::forThisThread(m_tool).processId());
    EXPECT_FALSE(processExists(threadPid));
    EXPECT_TRUE(QFileInfo::exists(output(3)));
}

TEST_F(ToolSession, ToolsStartedAheadServeTheNextRunOnTheFirstWorker)
{
    // Begins without workers, so the run below cannot land on one that already keeps tools from
    // another test.
    ToolWorkerThreads::shared().endAll();
    const QString other = script(QStringLiteral("other"), "cat >/dev/null\n");
    const QSet<qint64> before = ChildProcesses::running();
    // A tool that is not there starts nothing.
    ServedToolSession::startAhead({m_tool, other, QString()});
    // Only children that were not there before count, so tools this thread still keeps do not
    // disturb the number. Three paths were given and the empty one must add nothing, which leaves
    // two.
    const QSet<qint64> started = ChildProcesses::running() - before;
    ASSERT_EQ(started.size(), 2);

    // The next run's worker finds both running and the page tool draws its page.
    qint64 pageToolPid = 0;
    qint64 otherPid = 0;
    StopFlag stop;
    // One job and one worker, so the job runs on the first worker, the one the tools were started
    // for.
    ThreadedPageRun run(1, 1, kLimit);
    const ThreadedPageRun::Outcome outcome = run.run(
        [&](int) -> std::optional<QString> {
            // These calls run on the worker's thread. Had it not taken over the waiting tools,
            // they would start new ones, whose ids are missing from the set taken earlier.
            pageToolPid = ServedToolSession::forThisThread(m_tool).processId();
            otherPid = ServedToolSession::forThisThread(other).processId();
            if (ServedToolSession::requestOnThisThread(m_tool, QStringLiteral("-w"), page(2, 0), kLimit)
                != ServedToolSession::Outcome::Done)
                return std::nullopt;
            return output(0);
        },
        stop, [] {});
    EXPECT_EQ(outcome, ThreadedPageRun::Outcome::Finished);
    EXPECT_TRUE(started.contains(pageToolPid)) << pageToolPid;
    EXPECT_TRUE(started.contains(otherPid)) << otherPid;
    EXPECT_EQ(QImage(output(0)).width(), 300);

    // They end with the workers, as tools started by a run do.
    ToolWorkerThreads::shared().endAll();
    EXPECT_FALSE(processExists(pageToolPid));
    EXPECT_FALSE(processExists(otherPid));
}

// A thread's tools are told to end together: each of these two ends only once
// the other has seen its input end, so told one after another the first would
// be waited for in vain and killed.
TEST_F(ToolSession, AThreadsToolsAreToldToEndTogether)
{
    // The cat ends when the script's input is closed, which leaves the .closed mark; the .ended
    // mark comes after the other script's .closed is found, so it proves that this one left its
    // loop by itself. The three names go into one arg() call, so a percent sign in the folder path
    // is not taken for a place to fill.
    const auto waitingTool = [this](const QString &name, const QString &other) {
        const QString folder = m_folder.path();
        return script(name, QStringLiteral("cat >/dev/null\n"
                                           "touch '%1/%2.closed'\n"
                                           "while [ ! -e '%1/%3.closed' ]; do sleep 0.05; done\n"
                                           "touch '%1/%2.ended'\n")
                                .arg(folder, name, other)
                                .toUtf8());
    };
    const QString first = waitingTool(QStringLiteral("a-tool"), QStringLiteral("b-tool"));
    const QString second = waitingTool(QStringLiteral("b-tool"), QStringLiteral("a-tool"));
    std::thread worker([&] {
        EXPECT_TRUE(ServedToolSession::forThisThread(first).isRunning());
        EXPECT_TRUE(ServedToolSession::forThisThread(second).isRunning());
    });
    // The sessions belong to the worker, so their end comes with the thread's, and both marks must
    // be there once it is joined.
    worker.join();
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("a-tool.ended"))));
    EXPECT_TRUE(QFileInfo::exists(m_folder.filePath(QStringLiteral("b-tool.ended"))));
}
