#pragma once

#include <chrono>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>
#include <unordered_map>

// Keeps the connections of one engine that are waiting for a request head
// in check: whoever has not sent a whole head within the head deadline of
// opening the connection (or of the previous answer on it) is closed, as
// are the oldest waiting connections whenever more than `busyMark`
// connections are open, so that a crowd sending heads a byte at a time can
// neither hold the connections for long nor keep a new client out.
// Connections are closed by shutting their socket down, which the engine
// notices and finishes as if the client had gone; a socket is only touched
// while its connection is known open here, so a number the system has given
// to another file since is never hit. Safe to use from several threads.
class UnfinishedHeads
{
public:
    using Clock = std::chrono::steady_clock;

    UnfinishedHeads(std::chrono::milliseconds headDeadline, unsigned busyMark);
    ~UnfinishedHeads();
    UnfinishedHeads(const UnfinishedHeads &) = delete;
    UnfinishedHeads &operator=(const UnfinishedHeads &) = delete;

    // A connection opened and waits for its first head.
    void opened(const void *connection, int socket);
    // Its head is complete: it is no longer waiting.
    void headArrived(const void *connection);
    // Its answer went out: it waits for the next head.
    void answered(const void *connection);
    void closed(const void *connection);

private:
    struct Waiter
    {
        const void *connection;
        Clock::time_point since;
    };
    struct Connection
    {
        int socket = -1;
        bool waiting = false;
        // Shut down, and not yet finished by the engine.
        bool closing = false;
        std::list<Waiter>::iterator place;
    };

    void startWaiting(const void *connection, Connection &entry);
    void stopWaiting(Connection &entry);
    void shutDown(Connection &entry);
    // Shuts the oldest waiting connections down while more than the busy
    // mark are open, never `spared`.
    void makeRoom(const void *spared);
    void closeOverdue();
    void watch();

    const std::chrono::milliseconds m_headDeadline;
    const unsigned m_busyMark;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::unordered_map<const void *, Connection> m_open;
    // The waiting connections, oldest first.
    std::list<Waiter> m_waiting;
    unsigned m_closing = 0;
    std::thread m_watcher;
};
