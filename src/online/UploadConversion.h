#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>

class QThread;

// The open book written for an upload into the upload work folder, on a
// thread of its own, so that the FTP window can open and connect while it is
// being written. What the thread writes is taken from the book when the
// conversion starts (on the owner's thread), so later edits do not reach it.
// convertStatus() keeps the bits the upload windows read: 1 started,
// 2 ended, 128 failed (3 is a written book).
class UploadConversion : public QObject
{
    Q_OBJECT
public:
    enum StatusBit { Started = 1, Ended = 2, Failed = 128 };

    // One writing of the book: `write` runs on the conversion's thread and
    // answers whether the book was written; `stop` (any thread) asks it to
    // end at its next step.
    struct Run
    {
        std::function<bool()> write;
        std::function<void()> stop;
    };
    // Takes the book as it stands for writing into `folder`; nothing when it
    // cannot be written.
    using Preparer = std::function<std::optional<Run>(const QString &folder)>;

    UploadConversion(const QString &folder, Preparer prepare, QObject *parent = nullptr);
    // Stops a running conversion and waits for it.
    ~UploadConversion() override;

    QString folder() const { return m_folder; }
    // Empties the folder and writes the book into it; false while one runs.
    bool start();
    bool isRunning() const { return m_thread != nullptr; }
    // The last conversion ended and the folder holds the book.
    bool isConverted() const { return m_status == (Started | Ended); }
    int convertStatus() const { return m_status; }
    // Asks a running conversion to end and waits for it; it counts as failed.
    void stopAndWait();

signals:
    void runningChanged(bool running);
    // A conversion ended (on the owner's thread); `converted` as isConverted().
    void finished(bool converted);

private:
    void end(int generation, bool written);

    QString m_folder;
    Preparer m_prepare;
    std::function<void()> m_stop;
    QThread *m_thread = nullptr;
    int m_generation = 0; // tells a stopped run's late end from the running one's
    std::atomic<int> m_status{0};
};
