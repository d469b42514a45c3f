/*
 * Follows one operation on a one-at-a-time queue and turns its events into this object's signals.
 * m_operation marks the run as busy from start() until the queued end handler clears it, so
 * isRunning() can still be true right after wait() returns.
 */
#include "pages/PageImportRun.h"

#include "pages/ImportProgressNotification.h"
#include "platform/NotificationCenter.h"
#include "platform/Operation.h"

#include <QDateTime>

PageImportRun::PageImportRun(QObject *parent)
    : QObject(parent)
{
    m_queue.setMaxConcurrentOperationCount(1);
    NotificationCenter::defaultCenter().addObserver(
        ImportProgressNotification::name(), nullptr,
        [this](const Notification &note) {
            const QVariantMap &info = note.userInfo;
            if (!m_operation || info.value(QStringLiteral("id")).toString() != m_taskID)
                return;
            emit progress(info.value(QStringLiteral("pageIndex")).toInt(), info.value(QStringLiteral("totalPage")).toInt(),
                          info.value(QStringLiteral("type")).toString());
        },
        NotificationCenter::DeliveryMode::MainThread, this);
}

PageImportRun::~PageImportRun()
{
    NotificationCenter::defaultCenter().removeObservers(this);
    // Cancelling comes before waiting, otherwise the destructor would block until the whole import
    // had run.
    cancel();
    wait();
}

QString PageImportRun::newTaskID()
{
    return QString::number(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0, 'f', 6);
}

bool PageImportRun::start(const std::shared_ptr<Operation> &operation, const QString &taskID)
{
    if (m_operation || !operation)
        return false;
    m_operation = operation;
    m_taskID = taskID;
    // Connected before the operation is queued, so the end of a very short import is not missed.
    connect(
        operation.get(), &Operation::finished, this,
        [this, operation] {
            if (m_operation != operation)
                return;
            // Cleared before the signal, so a slot on finished() can start the next import.
            m_operation.reset();
            m_taskID.clear();
            emit finished(operation);
        },
        Qt::QueuedConnection);
    if (!m_queue.addOperation(operation)) {
        m_operation.reset();
        return false;
    }
    return true;
}

void PageImportRun::cancel()
{
    if (m_operation)
        m_operation->cancel();
}

void PageImportRun::wait()
{
    m_queue.waitUntilAllOperationsAreFinished();
}
