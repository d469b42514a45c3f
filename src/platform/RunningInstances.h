#pragma once

#include <functional>

// Whether other processes of the program run, for the clean-up at quit that
// removes the folders all of them share. Every process of the program (the
// window and each command) holds a shared hold on the private temporary base
// (AppPaths::privateTempBase()) for its life. The clean-up runs only when it
// can have the hold alone, and keeps it that way meanwhile: a start at that
// moment waits in join() until the folders are gone, instead of losing the
// ones it makes. The system drops a hold when its process ends, however it ends.
class RunningInstances
{
public:
    // Takes this process's shared hold, waiting while a quitting run clears
    // the folders. False when there is no private temporary base.
    static bool join();
    // Runs `work` when no other process of the program holds the base, with
    // the base held alone meanwhile; true when it ran. This process's own
    // hold is taken again afterwards.
    static bool whenAlone(const std::function<void()> &work);
};
