#pragma once

#include <QHash>
#include <QObject>

#include <functional>

class QThread;

// Runs pieces of work each on a new thread of its own and keeps track of
// them, so that none outlives what it works on: the application waits for
// all of them before it quits (and before the instance goes with the
// application object), and an object that work runs for can wait for its
// own before it is destroyed. Use from the main thread only.
class TrackedThreads : public QObject
{
    Q_OBJECT
public:
    // The process-wide instance, a child of the application object.
    static TrackedThreads &shared();

    // Starts `work` on a new thread; `owner` only names whom it runs for.
    void start(std::function<void()> work, const QObject *owner);
    // Returns once every thread started for `owner` has finished.
    void waitFor(const QObject *owner);
    void waitForAll();

private:
    TrackedThreads();
    ~TrackedThreads() override;

    struct Run
    {
        const QObject *owner = nullptr;
        const void *token = nullptr;
    };
    // Joins a finished thread and frees it.
    void reap(QThread *thread);

    QHash<QThread *, Run> m_running;
};
