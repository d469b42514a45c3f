#pragma once

#include <QObject>
#include <QStringList>

#include <atomic>
#include <memory>

class ItemForBatchView;
class QThread;

// Makes the batch rows of a list of PDFs on a thread of its own (each row
// opens its PDF for the page count, which takes a while for many), and hands
// them one by one to the owner's thread, so that the window keeps drawing its
// progress while they arrive.
class BatchRowImport : public QObject
{
    Q_OBJECT
public:
    explicit BatchRowImport(QObject *parent = nullptr);
    // Stops a running import and waits for it; rows not handed over are dropped.
    ~BatchRowImport() override;

    // Starts making one row per path, numbered on from `firstIndex`, with the
    // page range `pageRange` and the settings of `settings`, which the thread
    // reads: the caller leaves it unchanged until finished(). False while an
    // import runs.
    bool start(const QStringList &pdfs, int firstIndex, const QString &pageRange, const ItemForBatchView *settings);
    bool isRunning() const { return m_thread != nullptr; }

signals:
    // The `made`-th of `total` rows (counting from 1).
    void rowMade(const std::shared_ptr<ItemForBatchView> &row, int made, int total);
    // Every row was handed over.
    void finished(int made);

private:
    void stopAndWait();

    QThread *m_thread = nullptr;
    std::atomic<bool> m_stop{false};
};
