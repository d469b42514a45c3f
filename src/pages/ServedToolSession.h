#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QProcess;
class ToolArgumentLine;

// One of our tools in its serving mode ("Tollvane -s", "Ervantix -s",
// ToolRequestServer): started once, it takes request after request on its
// standard input and answers each with a line, so a worker does not pay the
// tool's start-up for every page. As with a one-shot run, the key text and the
// encoded lines go only through standard input. A session belongs to the thread that made it (its process cannot be
// handed between threads); forThisThread() keeps one per thread.
class ServedToolSession
{
public:
    enum class Outcome {
        Done,     // the tool answered "OK"
        Refused,  // the tool answered "ERR ...", or the line was not valid: still serving
        NoAnswer, // no answer in time, stopped, or not our tool answering: it is gone
        Ended,    // the tool ended before it answered: it is gone
    };

    // Starts the tool; isRunning() tells whether it did.
    explicit ServedToolSession(const QString &toolPath);
    // Closes the tool's input, so it ends by itself, and kills it if it lingers.
    ~ServedToolSession();
    ServedToolSession(const ServedToolSession &) = delete;
    ServedToolSession &operator=(const ServedToolSession &) = delete;

    QString toolPath() const { return m_toolPath; }
    // Closes the tool's input, so it ends by itself; the destructor then only
    // waits for it. Tools told together end side by side.
    void closeInput();
    bool isRunning() const;
    qint64 processId() const;

    // Sends `line` with `flag` ("-w" or "-r") and waits up to `limit` for the
    // answer, checking `stopped` (when given) every little while. A tool that
    // does not answer in time, or that is stopped, is killed.
    Outcome request(const QString &flag, const ToolArgumentLine &line, std::chrono::milliseconds limit,
                    const std::function<bool()> &stopped = {});

    // This thread's session with the tool at `toolPath`: the one made before
    // when it is still running, else a fresh one in its place. A thread keeps
    // one session per tool; they end when the thread ends.
    static ServedToolSession &forThisThread(const QString &toolPath);

    // request() through this thread's session. A kept tool that has died
    // since its last answer (killed, out of memory) can still be exiting when
    // the next request comes; that request then goes once more, to a fresh tool.
    static Outcome requestOnThisThread(const QString &toolPath, const QString &flag, const ToolArgumentLine &line,
                                       std::chrono::milliseconds limit, const std::function<bool()> &stopped = {});

    // Starts the tools at `toolPaths` on the first idle worker thread
    // (ToolWorkerThreads), which the next run takes first: a short conversion
    // then finds them loaded instead of waiting for their start-up. Returns as
    // soon as they are started, not once they are ready.
    static void startAhead(const QStringList &toolPaths);

private:
    void kill();

    QString m_toolPath;
    QByteArray m_key;
    std::unique_ptr<QProcess> m_process;
    bool m_hasAnswered = false;
};
