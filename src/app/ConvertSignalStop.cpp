/*
 * Hands SIGINT and SIGTERM to a watching thread that sleeps in poll() on two descriptors: one
 * delivers the signals, the other is written by the destructor to end the thread. If the setup
 * fails, the signal mask is put back and isWatching() stays false. The stop function runs on the
 * watching thread, so it must be fit to be called from there.
 */
#include "ConvertSignalStop.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <utility>

namespace {
sigset_t stoppingSignals()
{
    sigset_t stopping;
    sigemptyset(&stopping);
    sigaddset(&stopping, SIGINT);
    sigaddset(&stopping, SIGTERM);
    return stopping;
}
} // namespace

ConvertSignalStop::ConvertSignalStop(std::function<void()> stop) : m_stop(std::move(stop))
{
    const sigset_t stopping = stoppingSignals();
    // Blocked before the thread starts, because the thread inherits this mask and a signalfd only
    // gets signals that are not delivered the usual way.
    if (pthread_sigmask(SIG_BLOCK, &stopping, &m_previousMask) != 0)
        return;
    m_signals = ::signalfd(-1, &stopping, SFD_CLOEXEC);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_signals < 0 || m_wake < 0) {
        pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
        if (m_signals >= 0)
            ::close(m_signals);
        if (m_wake >= 0)
            ::close(m_wake);
        m_signals = m_wake = -1;
        return;
    }
    m_watcher = std::thread([this] { watch(); });
}

ConvertSignalStop::~ConvertSignalStop()
{
    if (!isWatching())
        return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
    // The thread must be gone before the descriptors it polls are closed.
    m_watcher.join();
    ::close(m_signals);
    ::close(m_wake);
    pthread_sigmask(SIG_SETMASK, &m_previousMask, nullptr);
}

void ConvertSignalStop::blockedWhile(const std::function<void()> &start)
{
    const sigset_t stopping = stoppingSignals();
    sigset_t previous;
    const bool blocked = pthread_sigmask(SIG_BLOCK, &stopping, &previous) == 0;
    start();
    if (blocked)
        pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

void ConvertSignalStop::watch()
{
    bool stopping = false;
    for (;;) {
        pollfd waits[2] = {{m_signals, POLLIN, 0}, {m_wake, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            continue;
        if (waits[1].revents != 0)
            return;
        signalfd_siginfo info{};
        if (::read(m_signals, &info, sizeof info) != ssize_t(sizeof info))
            continue;
        // SIGINT is 2, so the status is 130; _exit() runs no destructors.
        if (stopping)
            ::_exit(128 + int(info.ssi_signo));
        stopping = true;
        std::fprintf(stderr, "convert: stopping (a second signal ends it at once)\n");
        m_stop();
    }
}
