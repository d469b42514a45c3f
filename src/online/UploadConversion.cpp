/*
 * Runs one book conversion at a time on a worker thread. start() prepares the run on the calling
 * thread, the worker empties the folder and writes, and a queued end() joins the thread and
 * reports. stopAndWait() ends a run early, also from the destructor.
 */
#include "online/UploadConversion.h"

#include <QDir>
#include <QThread>

#include <utility>

UploadConversion::UploadConversion(const QString &folder, Preparer prepare, QObject *parent)
    : QObject(parent)
    , m_folder(folder)
    , m_prepare(std::move(prepare))
{
}

UploadConversion::~UploadConversion()
{
    stopAndWait();
}

bool UploadConversion::start()
{
    if (m_thread)
        return false;
    m_status = Started;
    std::optional<Run> run = m_prepare ? m_prepare(m_folder) : std::nullopt;
    // A book that cannot be prepared counts as a conversion that ended at once: the status becomes
    // 131 (1 + 2 + 128), yet the call returns true.
    if (!run || !run->write) {
        m_status = Started | Ended | Failed;
        emit finished(false);
        return true;
    }
    m_stop = std::move(run->stop);
    const int generation = ++m_generation;
    m_thread = QThread::create([this, generation, folder = m_folder, write = std::move(run->write)] {
        // Only the upload's own work folder is emptied: it holds nothing but the last book.
        bool written = false;
        if (QDir(folder).removeRecursively() && QDir().mkpath(folder))
            written = write();
        // Queued, so that end() joins the worker from the owner's thread and not from the worker
        // itself.
        QMetaObject::invokeMethod(this, [this, generation, written] { end(generation, written); }, Qt::QueuedConnection);
    });
    m_thread->start();
    emit runningChanged(true);
    return true;
}

void UploadConversion::end(int generation, bool written)
{
    if (!m_thread || generation != m_generation)
        return; // stopped and joined already
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
    m_stop = nullptr;
    m_status |= written ? Ended : Ended | Failed;
    emit runningChanged(false);
    emit finished(isConverted());
}

void UploadConversion::stopAndWait()
{
    if (!m_thread)
        return;
    if (m_stop)
        m_stop();
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
    m_stop = nullptr;
    // finished() is not emitted for a stopped run.
    m_status |= Ended | Failed;
    emit runningChanged(false);
}
