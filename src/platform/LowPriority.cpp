#include "LowPriority.h"

#include <atomic>
#include <exception>
#include <thread>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The kernel's I/O priority interface (linux/ioprio.h): the lowest level of
// the best-effort class, which still runs when the disk is never idle.
constexpr int kIoprioWhoProcess = 1;
constexpr int kIoprioClassShift = 13;
constexpr int kIoprioClassBestEffort = 2;
constexpr int kIoprioLowestLevel = 7;
constexpr int kLowestNice = 19;

std::atomic<bool> lowers{true};

void lowerThisThread()
{
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    ::setpriority(PRIO_PROCESS, thread, kLowestNice);
    ::syscall(SYS_ioprio_set, kIoprioWhoProcess, thread,
              (kIoprioClassBestEffort << kIoprioClassShift) | kIoprioLowestLevel);
}
} // namespace

void LowPriority::run(const std::function<void()> &work)
{
    std::exception_ptr thrown;
    std::thread worker([&] {
        if (lowers)
            lowerThisThread();
        try {
            work();
        } catch (...) {
            thrown = std::current_exception();
        }
    });
    worker.join();
    if (thrown)
        std::rethrow_exception(thrown);
}

void LowPriority::setLowering(bool lowering)
{
    lowers = lowering;
}
