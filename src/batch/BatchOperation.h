#pragma once

#include "batch/ConversionProgress.h"
#include "platform/NotificationCenter.h"
#include "platform/Operation.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

class Batch;

// One row of a batch conversion as a queued operation: it owns one engine,
// feeds it the row's commands, runs it on the queue's worker thread and turns
// the import and writer progress into a percentage for the row, posted with
// the final result code as ProcessChangeNotification.
class BatchOperation : public Operation
{
    Q_OBJECT
public:
    // "ProcessChangeNotification": texts "index" (percent: 100 only once the
    // book is written), "code" (0 running, 1 converted, anything else failed),
    // "id" (the row), "row" (its position), and the conversion's progress
    // (ConversionProgress): "phase" (its name), "done" and "total" counted in
    // "unit" ("pages" or "steps"), and "secondsLeft" (empty while unknown).
    static const QString processChangeNotification;

    struct Parament
    {
        int code = 0;
        QString parament;
    };

    // Makes the engine on the calling thread and starts listening for progress.
    BatchOperation();
    ~BatchOperation() override;

    void addParament(int code, const QString &value) { m_parament.append({code, value}); }
    QList<Parament> parament() const { return m_parament; }
    Batch &batch() { return *m_batch; }

    // Stops the engine (result 32); an operation cancelled before it starts
    // still posts its final notification.
    void cancel() override;

    int StatusIndex() const;
    int StatusCount() const;
    // The share of the conversion done, in percent (ConversionProgress).
    int ProcessIndex() const;
    ConversionProgress::Snapshot progress() const;
    void sendChangeNotification();

    QString idenfier() const { return m_idenfier; }
    void setIdenfier(const QString &value) { m_idenfier = value; }
    int row() const { return m_row; }
    void setRow(int value) { m_row = value; }
    bool isConverBasicHtml() const { return m_isConverBasicHtml; }
    void setIsConverBasicHtml(bool value) { m_isConverBasicHtml = value; }

protected:
    void main() override;

private:
    void countStep(const QVariantMap &userInfo, const QString &indexKey);

    std::unique_ptr<Batch> m_batch;
    QList<Parament> m_parament;
    QString m_idenfier;
    int m_row = 0;
    bool m_isConverBasicHtml = true;
    std::atomic<bool> m_isStart{false};
    std::atomic<bool> m_isStop{false};

    mutable std::mutex m_countMutex; // the counters move on whichever thread posts progress
    int m_statusIndex = 0;
    int m_statusCount = 0;
    int m_iPageIndex = -1;
    ConversionProgress m_progress;
    QString m_strType;

    NotificationCenter::Token m_importObserver = 0;
    NotificationCenter::Token m_convertObserver = 0;
};
