/*
 * Runs one work function on its own QThread and reports the answer on the thread this object lives
 * in. The result is posted back as a queued call, which joins the thread before emitting
 * finished(). m_writer also identifies the run: join() clears it, so a queued call arriving after
 * a stop or a successful wait no longer matches and does nothing.
 */
#include "output/BookWriterThread.h"

#include "output/CancelPublish.h"
#include "output/FlashBookOutput.h"

#include <QDeadlineTimer>
#include <QThread>

#include <utility>

BookWriterThread::BookWriterThread(QObject *parent)
    : QObject(parent)
{
}

BookWriterThread::~BookWriterThread()
{
    // The thread's function captures this object, so it has to end before the members are
    // destroyed.
    stopAndWait();
}

bool BookWriterThread::start(std::shared_ptr<FlashBookOutput> writer, Work work)
{
    if (m_thread || !writer)
        return false;
    m_writer = std::move(writer);
    m_written = false;
    // The lambda holds its own share, so the writer outlives a join() that resets m_writer.
    std::shared_ptr<FlashBookOutput> running = m_writer;
    m_thread = QThread::create([this, running, work = std::move(work)] {
        bool written = false;
        try {
            written = work(*running);
        } catch (const CancelPublish &) {
        }
        m_written = written;
        QMetaObject::invokeMethod(
            this,
            [this, written, running] {
                // A stop may have joined the thread already: its end was not wanted.
                if (m_writer != running)
                    return;
                join();
                emit finished(written, running);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void BookWriterThread::stopAndWait()
{
    if (!m_thread)
        return;
    if (m_writer)
        m_writer->setStop(true);
    join();
}

bool BookWriterThread::waitForFinished(int timeoutMs)
{
    if (!m_thread)
        return true;
    if (!m_thread->wait(QDeadlineTimer(timeoutMs)))
        return false;
    // The end the thread queued finds the writer gone and stays silent.
    const std::shared_ptr<FlashBookOutput> writer = m_writer;
    join();
    emit finished(m_written, writer);
    return true;
}

void BookWriterThread::join()
{
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
    m_writer.reset();
}
