#pragma once

#include "platform/Operation.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

class HttpProtocal;

// Runs a list of transfer tasks, each on a thread of its own, at most
// multThreadLimit() at a time, started 0.1 s apart. A task is tried up to
// three times, 1.0 s apart; once a task has failed three times no further
// task starts. The run ends with status 130 (every task arrived), 131
// (cancelled before that) or 132 (failed, or nothing moved for idleLimit).
// Every task thread has ended before main() returns; cancelling also stops
// the requests in flight.
class MultTaskOperation : public Operation
{
public:
    static constexpr int statusAllDone = 130;
    static constexpr int statusCancelled = 131;
    static constexpr int statusFailed = 132;
    static constexpr int attempts = 3;
    static constexpr std::chrono::milliseconds retryDelay{1000};
    static constexpr std::chrono::milliseconds launchSpacing{100};
    static constexpr std::chrono::milliseconds idleLimit{300000};

    void setMultThreadLimit(int limit) { m_threadLimit = limit; }
    int multThreadLimit() const { return m_threadLimit; }
    void setIdentifier(const QString &identifier) { m_identifier = identifier; }
    QString identifier() const { return m_identifier; }
    void resetTaskList(const QList<QVariantMap> &tasks);
    QList<QVariantMap> taskList() const;
    void resetStatus() { m_status = 0; }
    // 0 before the run, 1 while it runs, then the end status.
    int status() const { return m_status; }
    void cancel() override;

protected:
    void main() override;
    // Before the tasks run (a download fetches its list here); false ends
    // the run as cancelled.
    virtual bool prepare() { return true; }
    // The entries a started task carries besides its own and "id".
    virtual QVariantMap taskInfo(int position, int total) const = 0;
    // The notification that announces a started task when an identifier is set.
    virtual QString startNotificationName() const = 0;
    // One attempt; true when the task arrived.
    virtual bool performTask(const QVariantMap &info) = 0;
    virtual void ended(int status) { Q_UNUSED(status) }
    // Requests in flight, stopped by cancel().
    void track(HttpProtocal *transport);
    void untrack(HttpProtocal *transport);
    void setTasks(const QList<QVariantMap> &tasks);

private:
    void runTaskThread(QVariantMap info, int position);
    void announceTask(const QVariantMap &info) const;
    void touch();

    std::atomic<int> m_status{0};
    std::atomic<bool> m_stopping{false};
    int m_threadLimit = 5;
    QString m_identifier;
    QList<QVariantMap> m_tasks;
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int m_running = 0;
    unsigned m_errorCount = 0;
    QSet<int> m_done;
    std::chrono::steady_clock::time_point m_lastActivity;
    QSet<HttpProtocal *> m_inFlight;
    std::vector<std::thread> m_threads;
};
