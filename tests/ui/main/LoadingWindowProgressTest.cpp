/*
 * Checks how the loading window is opened, fed with progress and closed by work that may run on
 * other threads. showLoadingTitle() opens the window and sets a task id; conversion steps then
 * arrive as notifications and are matched against that id before they change the text and the bar.
 * Work done on the main thread shows its effect at once, while anything from a worker needs the
 * main event loop, so those tests wait with ProgramHome::waitUntil(). Closing the window ends the
 * task, and the next opening gets a new id.
 */
#include "ui/main/LoadingWindowProgress.h"

#include "output/ConvertBookInfo.h"
#include "output/ConvertBookNotification.h"
#include "ui/controls/WrappedMessageLine.h"

#include "support/ProgramHome.h"
#include "support/QStringPrinter.h"

#include <QProgressBar>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {
// Scale from a progress fraction to a bar value: half done would be 500.
constexpr int kBarSteps = 1000;

// The owner is declared before `progress`, which keeps a pointer to it, so the owner is destroyed
// last.
struct LoadingFixture : ::testing::Test
{
    LoadingFixture()
    {
        owner.resize(640, 400);
        owner.show();
    }
    // Opens the window as the preview build does and waits until it is shown.
    void openForPreview()
    {
        progress.showLoadingTitle(QStringLiteral("Loading"), 3, true, QStringLiteral("Generating preview book..."));
        // window() can still be null right after the request, hence the test before isVisible(). A
        // failing ASSERT leaves only this helper; the calling test carries on.
        ASSERT_TRUE(ProgramHome::waitUntil([&] { return window() && window()->isVisible(); }));
    }
    LoadingWindowDelegate *window() const { return progress.loadingWindow(); }
    QString message() const { return window()->findChild<WrappedMessageLine *>(QStringLiteral("lblInfo"))->text(); }
    int barValue() const { return window()->findChild<QProgressBar *>(QStringLiteral("prgBar"))->value(); }

    QWidget owner;
    LoadingWindowProgress progress{&owner};
};
} // namespace

TEST_F(LoadingFixture, AnyThreadMayOpenTheWindowWhichTheMainThreadShows)
{
    std::thread worker([&] {
        progress.showLoadingTitle(QStringLiteral("open project"), 2, false, QStringLiteral("loading the project..."));
    });
    // Joined before the main thread handles any events, so showLoadingTitle() must not wait for
    // the main thread, or both would hang here.
    worker.join();
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return window() && window()->isVisible(); }));
    // The request came from the worker, yet the widget has to live in the main thread, as Qt
    // demands of all widgets.
    EXPECT_EQ(window()->thread(), owner.thread());
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("open project"));
    EXPECT_EQ(window()->mode(), 2);
    EXPECT_EQ(message(), QStringLiteral("loading the project..."));
    EXPECT_TRUE(progress.isLoadingWindowSet());
    EXPECT_FALSE(progress.taskID().isEmpty());
}

TEST_F(LoadingFixture, WriterStepsOfTheTaskShowTheirTextAndProgress)
{
    openForPreview();
    const QString task = progress.taskID();
    const QString unchanged = QStringLiteral("(unchanged)");
    struct Case
    {
        const char *what;
        QVariantMap userInfo;
        QString expectedMessage; // `unchanged` when the note must be ignored
        double expectedFraction;  // negative when the bar must stay
    };
    // A step without an id is accepted, and one without a count sets the bar to 0. A foreign id, a
    // type outside the known steps or a type that is no number leaves both text and bar alone.
    const Case cases[] = {
        {"a step of the task", ConvertBookNotification::userInfo(3, task), ConvertBookInfo::stepText(3), 3.0 / 16},
        {"a step without id", {{"type", "5"}, {"index", 5}, {"count", 16}}, ConvertBookInfo::stepText(5), 5.0 / 16},
        {"no count", {{"type", "6"}, {"index", 6}}, ConvertBookInfo::stepText(6), 0},
        {"another task", ConvertBookNotification::userInfo(4, task + QStringLiteral("x")), unchanged, -1},
        {"type 17", {{"type", "17"}, {"index", 9}, {"count", 16}, {"id", task}}, unchanged, -1},
        {"type -1", {{"type", "-1"}, {"index", 9}, {"count", 16}, {"id", task}}, unchanged, -1},
        {"type not a number", {{"type", "ready"}, {"index", 9}, {"count", 16}}, unchanged, -1},
    };
    for (const Case &row : cases) {
        // Puts a known text in place, so an ignored step can be told from one that wrote the same
        // text as the row before.
        window()->setMessage(unchanged);
        const int barBefore = barValue();
        NotificationCenter::defaultCenter().post(ConvertBookNotification::name, nullptr, row.userInfo);
        EXPECT_EQ(message(), row.expectedMessage) << row.what;
        // Step 3 of 16 gives 3 / 16 * 1000 = 187.5, rounded to 188. The text is read straight
        // after the post, so a step posted on the main thread must be handled within post().
        EXPECT_EQ(barValue(), row.expectedFraction < 0 ? barBefore : qRound(row.expectedFraction * kBarSteps)) << row.what;
    }
}

TEST_F(LoadingFixture, StepsPostedByWorkersArriveOnTheMainThread)
{
    openForPreview();
    const QString task = progress.taskID();
    std::thread writer([&] { ConvertBookNotification::post(11, task); });
    writer.join();
    // Here the text can't be expected at once: the step is posted on the writer thread and reaches
    // the window through the main thread's events.
    EXPECT_TRUE(ProgramHome::waitUntil([&] { return message() == ConvertBookInfo::stepText(11); }));
}

TEST_F(LoadingFixture, TheLastStepClosesTheWindowShortlyAfter)
{
    openForPreview();
    ConvertBookNotification::post(16, progress.taskID());
    EXPECT_EQ(message(), QStringLiteral("Publish the book completely!"));
    // Closing is delayed, so the final text can still be read; a close inside post() would fail
    // here.
    EXPECT_TRUE(window()->isVisible());
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return !window()->isVisible(); }));
    EXPECT_FALSE(progress.isLoadingWindowSet());

    // Closed: later steps of any task are not shown.
    window()->setMessage(QStringLiteral("closed"));
    ConvertBookNotification::post(3, progress.taskID());
    EXPECT_EQ(message(), QStringLiteral("closed"));
}

TEST_F(LoadingFixture, LaterRequestsShareTheWindowAndTheTask)
{
    progress.showLoadingTitle(QStringLiteral("open project"), 2, false, QStringLiteral("loading the backup..."));
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return window() && window()->isVisible(); }));
    const QString task = progress.taskID();

    progress.showLoadingTitle(QStringLiteral("Loading"), 3, true, QStringLiteral("Generating preview book..."));
    ASSERT_TRUE(ProgramHome::waitUntil([&] { return window()->windowTitle() == QStringLiteral("Loading"); }));
    EXPECT_EQ(progress.taskID(), task);
    EXPECT_EQ(window()->mode(), 3);
    EXPECT_EQ(message(), QStringLiteral("Generating preview book..."));

    // No message: neither message nor title change.
    progress.showLoadingTitle(QStringLiteral("Other"), 3, true, QString());
    // Gives a queued change the chance to arrive; without it the checks below could pass too
    // early.
    QCoreApplication::processEvents();
    EXPECT_EQ(window()->windowTitle(), QStringLiteral("Loading"));
    EXPECT_EQ(message(), QStringLiteral("Generating preview book..."));

    progress.closeLoadingWindow();
    EXPECT_FALSE(window()->isVisible());
    progress.showLoadingTitle(QStringLiteral("Loading"), 3, true, QStringLiteral("again"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(window()->isVisible());
    // A new id after closing keeps late steps of the earlier work out of the new window.
    EXPECT_NE(progress.taskID(), task);
}

// A question the work asks (a book's password) stands in front: the window
// keeps out of its way, steps included, and comes back only if the work goes on.
TEST_F(LoadingFixture, AQuestionOfTheWorkIsNeverCoveredByTheWindow)
{
    for (const bool workEndsMeanwhile : {false, true}) {
        SCOPED_TRACE(workEndsMeanwhile ? "the work ends during the question" : "the work goes on");
        openForPreview();
        progress.setQuestionShown(true);
        EXPECT_FALSE(window()->isVisible());
        ConvertBookNotification::post(3, progress.taskID());
        progress.raiseIfVisible();
        EXPECT_FALSE(window()->isVisible());
        // The hidden window still takes the step, so its text is up to date when it comes back.
        EXPECT_EQ(message(), ConvertBookInfo::stepText(3));
        if (workEndsMeanwhile)
            progress.closeLoadingWindow();

        // The end of the question shows the window again only if it wasn't closed in the meantime.
        progress.setQuestionShown(false);
        EXPECT_EQ(window()->isVisible(), !workEndsMeanwhile);
        // Leaves the window closed for the next round; in the second round this is a repeated
        // close, which must do no harm.
        progress.closeLoadingWindow();
    }
}
