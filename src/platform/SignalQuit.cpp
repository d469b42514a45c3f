/*
 * Turns a signal into a call on the event loop: onSignal() writes to socket 0, the notifier on
 * socket 1 wakes, and its lambda calls the quit function. The sockets are globals because a signal
 * handler is given no object.
 */
#include "SignalQuit.h"

#include <QSocketNotifier>

#include <atomic>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int gSignalSockets[2] = {-1, -1};
std::atomic<bool> gSignalled{false};

void onSignal(int signal)
{
    // The first signal finds false and goes on to the write. The second finds true; raised again
    // under the default action, it takes effect when this handler returns, as it is blocked until
    // then.
    if (gSignalled.exchange(true)) {
        struct sigaction byDefault = {};
        byDefault.sa_handler = SIG_DFL;
        ::sigaction(signal, &byDefault, nullptr);
        ::raise(signal);
        return;
    }
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalSockets[0], &byte, 1);
}
} // namespace

SignalQuit::SignalQuit(std::function<void()> quit)
    : m_quit(std::move(quit))
{
    if (gSignalSockets[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSignalSockets) != 0)
        return;
    gSignalled = false;
    m_notifier = new QSocketNotifier(gSignalSockets[1], QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, m_notifier, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(gSignalSockets[1], &byte, 1);
        m_notifier->setEnabled(false);
        m_quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = true;
    for (Previous &previous : m_previous)
        m_installed = ::sigaction(previous.signal, &action, &previous.action) == 0 && m_installed;
}

SignalQuit::~SignalQuit()
{
    if (!m_notifier)
        return;
    // The handlers go back before the sockets close, so a later signal does not reach onSignal()
    // with closed descriptors.
    for (const Previous &previous : m_previous)
        ::sigaction(previous.signal, &previous.action, nullptr);
    delete m_notifier;
    for (int &socket : gSignalSockets) {
        ::close(socket);
        socket = -1;
    }
}
