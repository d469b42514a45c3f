/*
 * Builds batch rows on a worker thread and passes each to the owner's thread through a queued
 * call. m_thread marks a running import and is touched on the owner's side only; m_stop is the one
 * flag both threads share.
 */
#include "batch/BatchRowImport.h"

#include "batch/ItemForBatchView.h"
#include "output/FlashScenesDelegate.h"

#include <QFileInfo>
#include <QThread>

#include <utility>

BatchRowImport::BatchRowImport(QObject *parent)
    : QObject(parent)
{
}

BatchRowImport::~BatchRowImport()
{
    stopAndWait();
}

bool BatchRowImport::start(const QStringList &pdfs, int firstIndex, const QString &pageRange,
                           const ItemForBatchView *settings)
{
    if (m_thread)
        return false;
    m_stop = false;
    // Taken here because the worker creates the scene list, and Qt lets an object be moved only
    // from the thread it currently belongs to.
    QThread *owner = thread();
    m_thread = QThread::create([this, owner, pdfs, firstIndex, pageRange, settings] {
        const int total = int(pdfs.size());
        for (int i = 0; i < total && !m_stop; ++i) {
            auto row = std::make_shared<ItemForBatchView>(QFileInfo(pdfs.at(i)).absoluteFilePath(), firstIndex + i,
                                                          pageRange, settings);
            // The row's scene list is a model the window's views use on the owner's thread.
            row->flashScenesDelegate().moveToThread(owner);
            QMetaObject::invokeMethod(
                this, [this, row, made = i + 1, total] { emit rowMade(row, made, total); }, Qt::QueuedConnection);
        }
        // Queued after the last row: the owner has every row when it hears of the end.
        QMetaObject::invokeMethod(
            this,
            [this, total] {
                if (!m_thread)
                    return;
                // This call may run while the worker is still returning, and a running QThread
                // must not be deleted.
                m_thread->wait();
                delete std::exchange(m_thread, nullptr);
                emit finished(total);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void BatchRowImport::stopAndWait()
{
    if (!m_thread)
        return;
    // Tested between rows, so the wait lasts until the row in hand is made.
    m_stop = true;
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
}
