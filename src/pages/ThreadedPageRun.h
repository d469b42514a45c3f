#pragma once

#include <QMap>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

class StopFlag;

// Makes the pages of one run on a bounded number of worker threads (kept
// between runs, ToolWorkerThreads): one job per position, each worker taking
// the next position the moment it is free.
// The caller's thread waits on a condition variable that every job end (and a
// raised stop) signals, so nothing sleeps between pages. One run per object.
class ThreadedPageRun
{
public:
    enum class Outcome {
        Finished, // every position has run (some may have been given up)
        Stopped,  // the stop flag was raised
        GaveUp,   // a job gave its page up and the run ends on failure
        TimedOut, // no job started or ended within the idle time-out
    };
    // The file a job made for its 0-based position, or nothing when it gave
    // the page up. Jobs run on the workers, several at once.
    using Job = std::function<std::optional<QString>(int position)>;

    // `limit` below 1 runs one worker.
    ThreadedPageRun(int count, int limit, std::chrono::milliseconds idleTimeout);
    ThreadedPageRun(const ThreadedPageRun &) = delete;
    ThreadedPageRun &operator=(const ThreadedPageRun &) = delete;

    // When set, the first page given up ends the run: no job starts after it.
    void setEndOnFailure(bool endOnFailure) { m_endOnFailure = endOnFailure; }

    // Runs the jobs and returns how the run ended. Unless it Finished,
    // `abandon` is called before the jobs still busy are waited for: it must
    // make them end soon (by cancelling their tool runs). A page such a job
    // still makes is kept. Every job has ended when it returns.
    Outcome run(const Job &job, StopFlag &stop, const std::function<void()> &abandon);

    // False once the run has ended; a job still busy then makes no more tries.
    bool isRunning() const { return m_open.load(); }
    // The files made, by 0-based position.
    QMap<int, QString> results() const;

private:
    using Clock = std::chrono::steady_clock;

    void work(const Job &job, const StopFlag &stop);
    Outcome waitForEnd(std::unique_lock<std::mutex> &lock, const StopFlag &stop);
    bool mayStartJob(const StopFlag &stop) const;

    const int m_count;
    const int m_workers;
    const std::chrono::milliseconds m_idleTimeout;
    bool m_endOnFailure = false;

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::atomic<bool> m_open{true};
    int m_next = 0;
    int m_busy = 0;
    bool m_gaveUp = false;
    Clock::time_point m_lastActivity;
    QMap<int, QString> m_results;
};
