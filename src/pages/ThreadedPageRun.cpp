/*
 * Runs numbered jobs on pooled worker threads while the calling thread waits for the end. run()
 * ties the stop flag to the condition variable, starts work() on the workers and blocks in
 * waitForEnd(). The workers draw positions from m_next and store what the jobs made, all under
 * m_mutex. Closing m_open keeps further jobs from starting, and run() returns only after the
 * workers have left.
 */
#include "pages/ThreadedPageRun.h"

#include "pages/StopFlag.h"
#include "pages/ToolWorkerThreads.h"

#include <algorithm>

// A limit of 8 for 3 pages gives 3 workers; a count of 0 gives none, and the run finishes at once.
ThreadedPageRun::ThreadedPageRun(int count, int limit, std::chrono::milliseconds idleTimeout)
    : m_count(std::max(count, 0)), m_workers(std::min(std::max(limit, 1), std::max(count, 0))),
      m_idleTimeout(idleTimeout)
{
}

ThreadedPageRun::Outcome ThreadedPageRun::run(const Job &job, StopFlag &stop, const std::function<void()> &abandon)
{
    stop.setListener([this] {
        // With the lock taken, the signal cannot fall between the waiter's check of the flag and
        // its going to sleep.
        std::lock_guard lock(m_mutex);
        m_wake.notify_all();
    });
    {
        std::lock_guard lock(m_mutex);
        m_lastActivity = Clock::now();
    }
    // The workers' threads, and the tools they keep, stay for the next run.
    const std::shared_ptr<ToolWorkerThreads::Group> workers =
        ToolWorkerThreads::shared().start(m_workers, [this, &job, &stop] { work(job, stop); });

    Outcome outcome;
    {
        std::unique_lock lock(m_mutex);
        outcome = waitForEnd(lock, stop);
        m_open.store(false);
    }
    if (outcome != Outcome::Finished && abandon)
        abandon();
    // The tasks hold references to this object, `job` and `stop`, so none may outlive this call.
    workers->wait();
    stop.setListener({});
    return outcome;
}

QMap<int, QString> ThreadedPageRun::results() const
{
    std::lock_guard lock(m_mutex);
    return m_results;
}

// Call with m_mutex held: it reads m_next and m_gaveUp.
bool ThreadedPageRun::mayStartJob(const StopFlag &stop) const
{
    return m_open.load() && !stop.isSet() && m_next < m_count && !(m_gaveUp && m_endOnFailure);
}

void ThreadedPageRun::work(const Job &job, const StopFlag &stop)
{
    for (;;) {
        int position;
        {
            std::lock_guard lock(m_mutex);
            if (!mayStartJob(stop))
                return;
            position = m_next++;
            ++m_busy;
            m_lastActivity = Clock::now();
        }
        std::optional<QString> made;
        try {
            made = job(position);
        } catch (...) {
            // A job that throws has given its page up like one that returns nothing.
            made.reset();
        }
        {
            std::lock_guard lock(m_mutex);
            --m_busy;
            m_lastActivity = Clock::now();
            if (made)
                m_results.insert(position, *made);
            else if (m_open.load())
                m_gaveUp = true;
        }
        m_wake.notify_all();
    }
}

ThreadedPageRun::Outcome ThreadedPageRun::waitForEnd(std::unique_lock<std::mutex> &lock, const StopFlag &stop)
{
    for (;;) {
        if (stop.isSet())
            return Outcome::Stopped;
        // Tested before Finished, so a last page given up still ends the run as GaveUp when
        // failures end it.
        if (m_gaveUp && m_endOnFailure)
            return Outcome::GaveUp;
        if (m_next >= m_count && m_busy == 0)
            return Outcome::Finished;
        // A job start moves the deadline without a signal: the wait ends at
        // the old deadline, finds the new one later and goes on.
        if (m_wake.wait_until(lock, m_lastActivity + m_idleTimeout) == std::cv_status::timeout
            && Clock::now() >= m_lastActivity + m_idleTimeout)
            return Outcome::TimedOut;
    }
}
