/*
 * Runs the cleaning on one thread that the object joins before it goes.
 */
#include "ui/main/EarlierRunsCleaning.h"

#include "book/AutoSaveProject.h"
#include "platform/LowPriority.h"
#include "platform/TempFolders.h"

EarlierRunsCleaning::~EarlierRunsCleaning()
{
    wait();
}

void EarlierRunsCleaning::start()
{
    // A thread that has finished stays joinable until wait(), so a second start before that does
    // nothing.
    if (m_thread.joinable())
        return;
    m_thread = std::thread([] {
        LowPriority::run([] {
            TempFolders::removeAbandoned();
            AutoSaveProject::removeUnfinishedBackups();
        });
    });
}

void EarlierRunsCleaning::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
