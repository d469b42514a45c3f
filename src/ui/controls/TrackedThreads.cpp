/*
 * Starts each piece of work on its own QThread and joins it on the main thread, either when its
 * finished signal arrives or earlier when someone waits. Both ways end in the same reap step, and
 * the hash of running threads decides which of them does the joining.
 */
#include "ui/controls/TrackedThreads.h"

#include "platform/ThreadHandOver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <memory>

TrackedThreads &TrackedThreads::shared()
{
    static QPointer<TrackedThreads> instance;
    Q_ASSERT(QThread::currentThread() == QCoreApplication::instance()->thread());
    if (!instance)
        instance = new TrackedThreads;
    return *instance;
}

TrackedThreads::TrackedThreads()
    : QObject(QCoreApplication::instance())
{
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, &TrackedThreads::waitForAll);
}

TrackedThreads::~TrackedThreads()
{
    waitForAll();
}

void TrackedThreads::start(std::function<void()> work, const QObject *owner)
{
    auto job = std::make_shared<std::function<void()>>(std::move(work));
    QThread *thread = QThread::create([job] {
        ThreadHandOver::takeOver(job.get());
        (*job)();
        ThreadHandOver::handOver(job.get());
    });
    m_running.insert(thread, Run{owner, job.get()});
    // Queued to this object's (the main) thread: the thread is joined there.
    connect(thread, &QThread::finished, this, [this, thread] { reap(thread); });
    // The hand-over calls pair up on the job's address: given here before the start, taken first
    // in the thread, then given at its end and taken after the join.
    ThreadHandOver::handOver(job.get());
    thread->start();
}

void TrackedThreads::reap(QThread *thread)
{
    const auto found = m_running.constFind(thread);
    if (found == m_running.cend())
        return; // joined by a wait already
    // Copied out first, since erase() invalidates `found`.
    const void *token = found->token;
    m_running.erase(found);
    thread->wait();
    ThreadHandOver::takeOver(token);
    delete thread;
}

void TrackedThreads::waitFor(const QObject *owner)
{
    // A copy of the keys, because reap() erases from the hash during the loop.
    const QList<QThread *> threads = m_running.keys();
    for (QThread *thread : threads) {
        if (m_running.value(thread).owner == owner)
            reap(thread);
    }
}

void TrackedThreads::waitForAll()
{
    // Looks up begin() afresh each round, since reap() has removed the previous entry.
    while (!m_running.isEmpty())
        reap(m_running.begin().key());
}

