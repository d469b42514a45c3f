/*
 * Takes an operation once from Ready through Executing to Finished, the state under a mutex and
 * the cancel flag in an atomic of its own. start() runs main() between two short locked sections,
 * so main() may query the state, then wakes waiters and emits finished(). OperationQueue calls
 * claimForQueue() before it hands the operation to a pool thread.
 */
#include "Operation.h"

#include <QtDebug>

#include <exception>

Operation::Operation() = default;

Operation::~Operation() = default;

void Operation::start()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::Ready)
            return;
        m_state = State::Executing;
    }
    if (!isCancelled()) {
        // An exception must not take the worker thread (and the process)
        // down, nor leave waiters blocked for ever.
        try {
            main();
        } catch (const std::exception &error) {
            qCritical("Operation ended by an exception: %s", error.what());
        } catch (...) {
            qCritical("Operation ended by an unknown exception");
        }
    }
    {
        std::lock_guard lock(m_mutex);
        m_state = State::Finished;
    }
    m_stateChanged.notify_all();
    emit finished();
}

void Operation::cancel()
{
    m_cancelled = true;
}

bool Operation::isCancelled() const
{
    return m_cancelled;
}

bool Operation::isExecuting() const
{
    return state() == State::Executing;
}

bool Operation::isFinished() const
{
    return state() == State::Finished;
}

void Operation::waitUntilFinished()
{
    std::unique_lock lock(m_mutex);
    m_stateChanged.wait(lock, [this] { return m_state == State::Finished; });
}

bool Operation::claimForQueue()
{
    // exchange() comes first, so a claim refused because the operation has already started still
    // marks it as claimed.
    return !m_claimed.exchange(true) && state() == State::Ready;
}

Operation::State Operation::state() const
{
    std::lock_guard lock(m_mutex);
    return m_state;
}
