/*
 * Closes connections whose request head is late or that crowd out new ones. `m_open` holds a
 * connection from opened() to closed(); while it waits, its entry also points into `m_waiting`,
 * where each wait is added at the back under `m_mutex`, so the front is the oldest. makeRoom(),
 * called as a connection opens, and closeOverdue(), called by the watcher thread, both work from
 * that front. A connection shut down stays in `m_open`, counted in `m_closing`, until closed() is
 * called for it.
 */
#include "server/UnfinishedHeads.h"

#include <sys/socket.h>

namespace {
// How often the deadline is looked at: a head is closed at most this late.
constexpr std::chrono::milliseconds kWatchInterval{250};
} // namespace

UnfinishedHeads::UnfinishedHeads(std::chrono::milliseconds headDeadline, unsigned busyMark)
    : m_headDeadline(headDeadline)
    , m_busyMark(busyMark)
    , m_watcher([this] { watch(); })
{
}

UnfinishedHeads::~UnfinishedHeads()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_watcher.join();
}

void UnfinishedHeads::opened(const void *connection, int socket)
{
    const std::lock_guard lock(m_mutex);
    Connection &entry = m_open[connection];
    entry.socket = socket;
    startWaiting(connection, entry);
    makeRoom(connection);
}

void UnfinishedHeads::headArrived(const void *connection)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_open.find(connection);
    if (found != m_open.end())
        stopWaiting(found->second);
}

void UnfinishedHeads::answered(const void *connection)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_open.find(connection);
    // A connection already shut down must not wait again: shutDown() could then count it twice in
    // `m_closing`, while closed() takes off only one.
    if (found != m_open.end() && !found->second.closing)
        startWaiting(connection, found->second);
}

void UnfinishedHeads::closed(const void *connection)
{
    const std::lock_guard lock(m_mutex);
    const auto found = m_open.find(connection);
    if (found == m_open.end())
        return;
    stopWaiting(found->second);
    if (found->second.closing)
        --m_closing;
    m_open.erase(found);
}

void UnfinishedHeads::startWaiting(const void *connection, Connection &entry)
{
    stopWaiting(entry);
    entry.place = m_waiting.insert(m_waiting.end(), {connection, Clock::now()});
    entry.waiting = true;
}

void UnfinishedHeads::stopWaiting(Connection &entry)
{
    if (!entry.waiting)
        return;
    m_waiting.erase(entry.place);
    entry.waiting = false;
}

void UnfinishedHeads::shutDown(Connection &entry)
{
    stopWaiting(entry);
    entry.closing = true;
    ++m_closing;
    ::shutdown(entry.socket, SHUT_RDWR);
}

void UnfinishedHeads::makeRoom(const void *spared)
{
    // With a busy mark of 100, 103 open connections of which 2 are closing count as 101, so one
    // more is shut down.
    while (m_open.size() - m_closing > m_busyMark && !m_waiting.empty() &&
           m_waiting.front().connection != spared)
        shutDown(m_open.at(m_waiting.front().connection));
}

void UnfinishedHeads::closeOverdue()
{
    const auto overdue = Clock::now() - m_headDeadline;
    while (!m_waiting.empty() && m_waiting.front().since <= overdue)
        shutDown(m_open.at(m_waiting.front().connection));
}

void UnfinishedHeads::watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        m_wake.wait_for(lock, kWatchInterval);
        closeOverdue();
    }
}
