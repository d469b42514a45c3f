#include "server/ServerLimits.h"

#include "server/OpenFileLimit.h"

#include <algorithm>
#include <thread>

ServerLimits ServerLimits::forThisMachine()
{
    ServerLimits limits;
    limits.threads = std::max(2U, std::thread::hardware_concurrency());
    // The other half stays for files being sent and everything else the program opens.
    const quint64 openFiles = OpenFileLimit::raiseToHardLimit();
    limits.connections = unsigned(std::clamp<quint64>(openFiles / 2, 64, limits.connections));
    return limits;
}

unsigned ServerLimits::busyMark() const
{
    // An eighth of the budget kept free: room for a burst of new clients
    // while the connections closed for them are still being finished.
    return connections - std::max(1U, connections / 8);
}
