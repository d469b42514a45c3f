#pragma once

#include <csignal>
#include <functional>
#include <thread>

// Turns SIGINT and SIGTERM into a stop of the running conversion, so that it
// ends the way a stop does: work folders removed, the result reported. The
// signals are blocked and read from a signalfd by a thread of its own, so the
// stop runs outside any signal handler; a second signal ends the program at
// once (exit status 128 + the signal). The blocked signals carry over to the
// tools the conversion starts: a Ctrl+C reaching the whole process group
// leaves them to be ended by the conversion itself.
class ConvertSignalStop
{
public:
    // Made before any other thread of the conversion, as the mask is per thread.
    explicit ConvertSignalStop(std::function<void()> stop);
    // Lets the signals through again (one that came meanwhile acts then).
    ~ConvertSignalStop();
    ConvertSignalStop(const ConvertSignalStop &) = delete;
    ConvertSignalStop &operator=(const ConvertSignalStop &) = delete;

    bool isWatching() const { return m_signals >= 0; }

    // Runs `start` with the two signals blocked on this thread, so that the
    // threads and tools it starts ahead of the conversion leave them to the
    // conversion too.
    static void blockedWhile(const std::function<void()> &start);

private:
    void watch();

    std::function<void()> m_stop;
    sigset_t m_previousMask{};
    int m_signals = -1;
    int m_wake = -1;
    std::thread m_watcher;
};
