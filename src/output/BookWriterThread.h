#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class FlashBookOutput;
class QThread;

// Runs one book writer on a thread of its own, so that the window never
// waits for a book being written, and tells its owner on the owner's thread
// once the thread has ended. One writer runs at a time.
class BookWriterThread : public QObject
{
    Q_OBJECT
public:
    // Makes the writer of the open book for a folder; called on the owner's
    // thread, so the writer copies the book's state there.
    using WriterFactory = std::function<std::unique_ptr<FlashBookOutput>(const QString &folder)>;
    // What the thread does with the writer; true when the book was written.
    using Work = std::function<bool(FlashBookOutput &writer)>;

    explicit BookWriterThread(QObject *parent = nullptr);
    // Stops a running writer and waits for it.
    ~BookWriterThread() override;

    // Starts `work` on a new thread; false while a writer runs. A stop of the
    // writer (CancelPublish) counts as not written.
    bool start(std::shared_ptr<FlashBookOutput> writer, Work work);
    bool isRunning() const { return m_thread != nullptr; }
    // Raises the running writer's stop flag and waits for its thread; no
    // finished() follows.
    void stopAndWait();
    // Waits at most `timeoutMs` for the running writer to end by itself;
    // when it did, finished() is emitted before this returns. False when it
    // still runs.
    bool waitForFinished(int timeoutMs);

signals:
    // The thread has ended; `writer` is the one that ran.
    void finished(bool written, const std::shared_ptr<FlashBookOutput> &writer);

private:
    void join();

    QThread *m_thread = nullptr;
    std::shared_ptr<FlashBookOutput> m_writer;
    // What the thread's work answered, once it has ended.
    std::atomic<bool> m_written{false};
};
