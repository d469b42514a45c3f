/*
 * Drives a PageImportRun with a fake import and checks what reaches the main thread. The fake
 * posts progress through ImportProgressNotification from the thread that runs it, and the run is
 * expected to pass on just the posts carrying the task ID given to start(). The tests spin the
 * event loop with QSignalSpy::wait or QTest::qWait while the import works. They keep their own
 * shared pointer to an import whose state they read after the run has ended or been destroyed.
 */
#include "pages/ImportProgressNotification.h"
#include "pages/PageImportRun.h"
#include "platform/Operation.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>

namespace {
// Reports three steps of its own task with a stranger's note between them,
// then, when asked to, holds on until it is cancelled.
class SteppingImport : public Operation
{
public:
    SteppingImport(QString taskID, bool holdUntilCancelled)
        : m_taskID(std::move(taskID))
        , m_hold(holdUntilCancelled)
    {
    }
    std::atomic<bool> ranOnMainThread{false};

protected:
    void main() override
    {
        ranOnMainThread = QThread::currentThread() == qApp->thread();
        for (int page = 1; page <= 3; ++page) {
            ImportProgressNotification::post(page, 3, QStringLiteral("Generate page"), m_taskID);
            ImportProgressNotification::post(page, 9, QStringLiteral("Other"), QStringLiteral("someone else"));
        }
        // With m_hold set, cancelling is the sole way out, polled every 5 ms; otherwise main()
        // returns right after the third step.
        while (m_hold && !isCancelled())
            QThread::msleep(5);
    }

private:
    const QString m_taskID;
    const bool m_hold;
};
} // namespace

TEST(PageImportRunTest, ProgressOfItsOwnTaskThenTheEndArriveOnTheWindowsThread)
{
    PageImportRun run;
    QList<int> pages;
    bool endedOnMainThread = false;
    // No context object is given, so the lambda runs in the thread that emits. Appending to pages
    // without a lock relies on that being the main thread.
    QObject::connect(&run, &PageImportRun::progress, [&](int page, int total, const QString &type) {
        EXPECT_EQ(total, 3);
        EXPECT_EQ(type, QStringLiteral("Generate page"));
        pages.append(page);
    });
    QSignalSpy ended(&run, &PageImportRun::finished);
    QObject::connect(&run, &PageImportRun::finished,
                     [&] { endedOnMainThread = QThread::currentThread() == qApp->thread(); });
    const QString taskID = PageImportRun::newTaskID();
    bool isNumber = false;
    taskID.toDouble(&isNumber);
    EXPECT_TRUE(isNumber);
    EXPECT_TRUE(taskID.contains(QLatin1Char('.')));

    auto import = std::make_shared<SteppingImport>(taskID, false);
    ASSERT_TRUE(run.start(import, taskID));
    EXPECT_TRUE(run.isRunning());
    ASSERT_TRUE(ended.wait(30000));

    EXPECT_EQ(pages, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(import->ranOnMainThread.load());
    EXPECT_TRUE(endedOnMainThread);
    EXPECT_FALSE(run.isRunning());
    EXPECT_EQ(ended.first().first().value<std::shared_ptr<Operation>>(), import);
}

TEST(PageImportRunTest, OneImportAtATimeAndCancelEndsIt)
{
    PageImportRun run;
    QSignalSpy ended(&run, &PageImportRun::finished);
    auto held = std::make_shared<SteppingImport>(QStringLiteral("1.0"), true);
    ASSERT_TRUE(run.start(held, QStringLiteral("1.0")));
    EXPECT_FALSE(run.start(std::make_shared<SteppingImport>(QStringLiteral("2.0"), false), QStringLiteral("2.0")));
    // No end within 200 ms shows that the refused second start neither finished nor disturbed the
    // held import.
    EXPECT_FALSE(ended.wait(200));
    run.cancel();
    ASSERT_TRUE(ended.wait(30000));
    EXPECT_TRUE(held->isCancelled());
    EXPECT_TRUE(held->isFinished());
    // Free again.
    EXPECT_TRUE(run.start(std::make_shared<SteppingImport>(QStringLiteral("3.0"), false), QStringLiteral("3.0")));
    EXPECT_TRUE(ended.wait(30000));
}

TEST(PageImportRunTest, GoingAwayStopsTheImportAndWaitsForIt)
{
    auto held = std::make_shared<SteppingImport>(QStringLiteral("4.0"), true);
    {
        // The run is destroyed at the closing brace and the checks follow without a wait, so its
        // destructor has to cancel the import and block until it has finished.
        PageImportRun run;
        ASSERT_TRUE(run.start(held, QStringLiteral("4.0")));
        QTest::qWait(20);
    }
    EXPECT_TRUE(held->isCancelled());
    EXPECT_TRUE(held->isFinished());
}
