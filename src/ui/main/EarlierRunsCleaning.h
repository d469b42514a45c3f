#pragma once

#include <thread>

// What runs of the program that ended without their quit (killed, crashed,
// the machine switched off) left behind is removed at the next start, on a
// low-priority thread while the program starts: their work folders, which
// no living run holds (TempFolders::removeAbandoned), and the part files of
// backups they were writing (AutoSaveProject::removeUnfinishedBackups).
// Nothing a living run uses, and nothing the program did not make, goes.
class EarlierRunsCleaning
{
public:
    EarlierRunsCleaning() = default;
    // Waits for the cleaning.
    ~EarlierRunsCleaning();
    EarlierRunsCleaning(const EarlierRunsCleaning &) = delete;
    EarlierRunsCleaning &operator=(const EarlierRunsCleaning &) = delete;

    // Starts the cleaning, unless it runs already.
    void start();
    // Returns once the cleaning has ended (at once when it never started).
    void wait();

private:
    std::thread m_thread;
};
