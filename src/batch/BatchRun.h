#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class BatchOperation;
class BatchPasswordPrompt;
class ItemForBatchView;
class OperationQueue;
class QThread;

// The conversion run of a batch list: the rows are converted one at a time,
// top to bottom, each by its own engine on a worker thread; each row's
// progress, outcome (options 1 converted, 2 failed) and result code are kept
// on the row. A merger run converts every row with the default row's settings
// into a work folder and then joins the books into one (BookMerger). Stop
// leaves the rows not ended waiting and the finished books as they are; a new
// start converts every row again from the top, and never overlaps an engine
// still ending after a stop. Lives on the main thread.
class BatchRun : public QObject
{
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<ItemForBatchView>>;

    explicit BatchRun(QObject *parent = nullptr);
    // Cancels what still runs and waits for it.
    ~BatchRun() override;

    // The row whose settings a merger run converts with and writes with.
    void setDefaultItem(const ItemForBatchView *item) { m_defaultItem = item; }
    void setPasswordPrompt(std::shared_ptr<BatchPasswordPrompt> prompt) { m_passwordPrompt = std::move(prompt); }
    // Asked, with the number of failed rows, before a merger that some rows
    // failed; false abandons the merger.
    void setMergerQuestion(std::function<bool(int failed)> question) { m_mergerQuestion = std::move(question); }

    // Sets every row back to waiting and converts them in order.
    void start(const Rows &rows, bool merger);
    // Ends the run: the converting row's engine is stopped, no further row starts.
    void stop();

    bool isProcess() const { return m_isProcess; }
    int barIndex() const { return m_barIndex; }
    int barCount() const { return m_barCount; }
    // The last merger run's book, or why there is none.
    QString mergedBookPath() const { return m_mergedBookPath; }
    QString mergerError() const { return m_mergerError; }
    // Where the current merger run's books are written before they are
    // joined: a private work folder of its own, removed after the merger.
    QString mergerTempPath() const { return m_mergerTempPath; }

signals:
    void rowChanged(ItemForBatchView *row);
    void progressChanged(int done, int total);
    // The run is over (not sent after a stop).
    void finished(int converted, int failed);

private:
    void startNext();
    void onProgress(const QVariantMap &info);
    void onOperationFinished(const std::shared_ptr<BatchOperation> &operation, int generation);
    void endRow(ItemForBatchView &row, int code);
    void checkAllFinished();
    void runMerger();
    void finish();

    const ItemForBatchView *m_defaultItem = nullptr;
    std::shared_ptr<BatchPasswordPrompt> m_passwordPrompt;
    std::function<bool(int)> m_mergerQuestion;
    std::unique_ptr<OperationQueue> m_queue;
    Rows m_rows;
    QStringList m_folderNames;
    QList<int> m_pending; // positions still to start, first one first
    std::shared_ptr<BatchOperation> m_current;
    std::shared_ptr<ItemForBatchView> m_currentRow;
    int m_generation = 0;
    int m_currentGeneration = 0; // the run that started m_current
    bool m_isProcess = false;
    bool m_isBookMerger = false;
    bool m_merging = false;
    int m_barIndex = 0;
    int m_barCount = 0;
    QString m_mergedBookPath;
    QString m_mergerError;
    QString m_mergerTempPath;
    QPointer<QThread> m_mergerThread;
    quint64 m_observer = 0;
};
