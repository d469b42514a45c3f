#pragma once

#include "output/BookWriterThread.h"

#include <QObject>
#include <QString>

// Backs the open book up after a change: the book is written into the
// backup's work folder on a low-priority thread of its own, then handed to
// the project backups (AutoSaveProject), which zip it beside the other
// backups; the next book waits until that zip is written. A change made
// while a backup is written is backed up right after it.
class ProjectBackupTask : public QObject
{
    Q_OBJECT
public:
    using WriterFactory = BookWriterThread::WriterFactory;

    explicit ProjectBackupTask(WriterFactory makeWriter, QObject *parent = nullptr);
    ~ProjectBackupTask() override;

    // Backs the book up now, or once the running backup has ended.
    void backUp();
    bool isRunning() const { return m_writerThread.isRunning(); }
    // Stops a book being written and waits for it (at shut-down).
    void stopAndWait();
    // Lets the book being written, and one due after it, be written and
    // their zips queued (a quit keeps the last changes); what is still
    // written after `timeoutMs` is stopped. False when something was stopped.
    bool finishAndWait(int timeoutMs);
    // The folder the book is written into; empty before the first backup.
    QString bookFolder() const { return m_folder; }

signals:
    // The book was written and its zip queued (true), or it could not be
    // written (false; the earlier backup stays).
    void backupQueued(bool queued);

private:
    void onWritten(bool written);

    WriterFactory m_makeWriter;
    QString m_folder;
    BookWriterThread m_writerThread;
    bool m_isPending = false;
};
