#pragma once

#include <functional>

// Work nobody waits for (backups) runs behind everything else: on a thread
// of its own whose processor and disk priority are the lowest the system
// gives without privileges. Threads that work starts inherit its priority.
class LowPriority
{
public:
    // Runs `work` on a new low-priority thread and returns when it has
    // ended; what `work` throws is thrown here.
    static void run(const std::function<void()> &work);
    // Whether run() lowers its thread's priority: it does unless turned off.
    // Test programs turn it off: on a machine kept busy the work would wait
    // for as long as the load lasts, and every test waiting for it with it.
    static void setLowering(bool lowering);
};
