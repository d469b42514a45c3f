#pragma once

#include "platform/OperationQueue.h"

#include <QObject>
#include <QString>

#include <memory>

class Operation;

// One page import at a time, run on a queue of its own and followed to its
// end for a window: the progress notes of its task (and no other) and its
// end arrive as signals on the thread that made the run. Going away cancels
// the import and waits for it.
class PageImportRun : public QObject
{
    Q_OBJECT
public:
    explicit PageImportRun(QObject *parent = nullptr);
    ~PageImportRun() override;

    // A new task identifier: the current time in seconds since 1970, "%f".
    static QString newTaskID();

    // Queues `operation`, whose progress notes carry `taskID` as their "id".
    // False while another import runs.
    bool start(const std::shared_ptr<Operation> &operation, const QString &taskID);
    bool isRunning() const { return m_operation != nullptr; }
    // Asks the import to stop; finished() still follows once it has.
    void cancel();
    // Blocks until the running import has ended (finished() is then queued).
    void wait();

signals:
    void progress(int pageIndex, int totalPage, const QString &type);
    // The import ended: done, failed or cancelled (the operation tells which).
    void finished(std::shared_ptr<Operation> operation);

private:
    OperationQueue m_queue;
    std::shared_ptr<Operation> m_operation;
    QString m_taskID;
};
