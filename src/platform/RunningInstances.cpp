#include "RunningInstances.h"

#include "AppPaths.h"

#include <QFile>
#include <QString>

#include <mutex>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
std::mutex holdMutex;
// This process's descriptor of the base; -1 before join().
int heldBase = -1;

int openBase()
{
    const QString base = AppPaths::privateTempBase();
    if (base.isEmpty())
        return -1;
    return ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

int lockRetrying(int descriptor, int operation)
{
    int result = 0;
    do
        result = ::flock(descriptor, operation);
    while (result != 0 && errno == EINTR);
    return result;
}
} // namespace

bool RunningInstances::join()
{
    const std::lock_guard lock(holdMutex);
    if (heldBase >= 0)
        return true;
    const int descriptor = openBase();
    if (descriptor < 0)
        return false;
    if (lockRetrying(descriptor, LOCK_SH) != 0) {
        ::close(descriptor);
        return false;
    }
    heldBase = descriptor;
    return true;
}

bool RunningInstances::whenAlone(const std::function<void()> &work)
{
    const std::lock_guard lock(holdMutex);
    // A second descriptor would be refused by this process's own shared
    // hold: the alone hold is taken on the same one.
    const bool joined = heldBase >= 0;
    const int descriptor = joined ? heldBase : openBase();
    if (descriptor < 0)
        return false;
    const bool alone = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (alone)
        work();
    if (joined)
        lockRetrying(descriptor, LOCK_SH);
    else
        ::close(descriptor);
    return alone;
}
