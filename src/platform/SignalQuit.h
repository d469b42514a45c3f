#pragma once

#include <csignal>
#include <functional>

class QSocketNotifier;

// While it lives, SIGINT, SIGTERM and SIGHUP (the terminal or the session
// went away) end the program the way its own Quit
// does: the handler only writes a byte to a socket pair that the event loop
// watches (the one thing a handler may safely do), and the loop calls the
// quit given. A second signal before the program has ended ends it at once,
// as by default. One at a time; made on the application object's thread.
class SignalQuit
{
public:
    explicit SignalQuit(std::function<void()> quit);
    // Gives the signals back to the handlers there were before.
    ~SignalQuit();
    SignalQuit(const SignalQuit &) = delete;
    SignalQuit &operator=(const SignalQuit &) = delete;

    // False when the signals could not be taken over.
    bool isInstalled() const { return m_installed; }

private:
    std::function<void()> m_quit;
    QSocketNotifier *m_notifier = nullptr;
    // The handlers there were before, by signal.
    struct Previous
    {
        int signal;
        struct sigaction action;
    };
    Previous m_previous[3] = {{SIGINT, {}}, {SIGTERM, {}}, {SIGHUP, {}}};
    bool m_installed = false;
};
