/*
 * Runs parts of a preview on the caller's thread or on their own and counts how many have ended.
 * Both ways pass through runCounted(), which raises the count under the mutex and then wakes
 * waitForAll().
 */
#include "output/PreviewWorkers.h"

#include "core/AppLog.h"
#include "output/CancelPublish.h"

#include <QString>

#include <exception>

PreviewWorkers::~PreviewWorkers()
{
    // Joining comes before the mutex and the condition are destroyed, as running parts still use
    // both. Destroying a joinable std::thread would end the program.
    for (std::thread &thread : m_threads) {
        if (thread.joinable())
            thread.join();
    }
}

void PreviewWorkers::reset()
{
    std::lock_guard lock(m_mutex);
    m_finishedCount = 0;
}

void PreviewWorkers::runHere(const Work &work)
{
    runCounted(work);
}

void PreviewWorkers::start(Work work)
{
    m_threads.emplace_back([this, work = std::move(work)] { runCounted(work); });
}

int PreviewWorkers::finishedCount() const
{
    std::lock_guard lock(m_mutex);
    return m_finishedCount;
}

bool PreviewWorkers::waitForAll(int count, std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    // The count is tested before the first wait, so parts that ended earlier are not missed.
    return m_finished.wait_for(lock, limit, [&] { return m_finishedCount >= count; });
}

void PreviewWorkers::runCounted(const Work &work)
{
    // An exception that left a thread's function would end the whole program.
    try {
        work();
    } catch (const CancelPublish &) {
        // The writer was stopped: the part simply ends.
    } catch (const std::exception &error) {
        logSave(QStringLiteral("Preview: a part of the book ended early: %1").arg(QString::fromUtf8(error.what())));
    } catch (...) {
        logSave(QStringLiteral("Preview: a part of the book ended early"));
    }
    {
        std::lock_guard lock(m_mutex);
        ++m_finishedCount;
    }
    m_finished.notify_all();
}
