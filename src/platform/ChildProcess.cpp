#include "ChildProcess.h"

#include <sys/wait.h>

#include <cerrno>

namespace ChildProcess {
bool hasEnded(qint64 pid)
{
    if (pid <= 0)
        return true;
    siginfo_t info{};
    // WNOWAIT leaves the child as it is; __WALL also finds children started
    // without an exit signal, as Qt starts them where the kernel allows.
    int result;
    do
        result = ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT | __WALL);
    while (result == -1 && errno == EINTR);
    // Already collected (ECHILD) counts as ended too.
    return result == -1 || info.si_pid != 0;
}
} // namespace ChildProcess
