/*
 * Checks that conversions run side by side yet print as if they ran in turn. Each test hands
 * SeveralConversions::run a lambda that receives its own pair of streams, while Screen devices
 * behind the shared streams collect what gets through. In the first two tests a conversion blocks
 * on Signal or Screen::waitFor until a known point is reached, so the overlap is forced and not
 * left to timing.
 */
#include "batch/SeveralConversions.h"

#include <QByteArray>
#include <QIODevice>
#include <QTextStream>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
// Upper limit of a wait: a condition that never comes true ends in a failed expectation and not in
// a hung run.
constexpr std::chrono::seconds kPatience{20};

// Where the user's terminal would be: it tells waiting threads what has
// arrived so far.
class Screen : public QIODevice
{
public:
    Screen() { open(QIODevice::WriteOnly); }

    QByteArray shown() const
    {
        const std::lock_guard held(m_lock);
        return m_text;
    }
    bool waitFor(const QByteArray &text) const
    {
        std::unique_lock held(m_lock);
        // The predicate is tested before sleeping too, so text that arrived before the call
        // counts.
        return m_arrived.wait_for(held, kPatience, [&] { return m_text.contains(text); });
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        {
            const std::lock_guard held(m_lock);
            m_text.append(data, size);
        }
        // Notified after the lock is released, so a woken thread can take it at once.
        m_arrived.notify_all();
        return size;
    }

private:
    mutable std::mutex m_lock;
    mutable std::condition_variable m_arrived;
    QByteArray m_text;
};

// A flag one conversion raises and another waits for.
class Signal
{
public:
    void raise()
    {
        {
            const std::lock_guard held(m_lock);
            m_raised = true;
        }
        m_changed.notify_all();
    }
    bool wait()
    {
        std::unique_lock held(m_lock);
        return m_changed.wait_for(held, kPatience, [this] { return m_raised; });
    }

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_raised = false;
};
} // namespace

TEST(SeveralConversions, TheirTextComesInTheirOrderThoughALaterOneEndsFirst)
{
    Screen outScreen;
    Screen errScreen;
    QTextStream out(&outScreen);
    QTextStream err(&errScreen);
    Signal secondEnded;
    bool firstSawTheSecondEnd = false;
    const QList<int> results = SeveralConversions::run(
        3, 2,
        [&](int index, QTextStream &rowOut, QTextStream &rowErr) {
            rowErr << "converting " << index << '\n';
            // Row 0 blocks until row 1 has written everything, which needs both to run at once.
            // Run in turn, the wait would time out and return false.
            if (index == 0) {
                // The first is still at work when the second has ended.
                firstSawTheSecondEnd = secondEnded.wait();
            }
            rowOut << "result of " << index << '\n';
            if (index == 1)
                secondEnded.raise();
            // Ties each result to its index, so the list shows order by row and not by finish.
            return 10 + index;
        },
        out, err);
    EXPECT_TRUE(firstSawTheSecondEnd) << "two conversions ran at once";
    EXPECT_EQ(results, QList<int>({10, 11, 12}));
    EXPECT_EQ(outScreen.shown(), QByteArray("result of 0\nresult of 1\nresult of 2\n"));
    EXPECT_EQ(errScreen.shown(), QByteArray("converting 0\nconverting 1\nconverting 2\n"));
}

TEST(SeveralConversions, TheEarliestRunningOneShowsItsProgressAsItComes)
{
    Screen outScreen;
    Screen errScreen;
    QTextStream out(&outScreen);
    QTextStream err(&errScreen);
    bool shownWhileRunning = false;
    SeveralConversions::run(
        2, 2,
        [&](int index, QTextStream &, QTextStream &rowErr) {
            if (index == 0) {
                rowErr << "half way\n";
                // QTextStream buffers, so the flush pushes the line on while the row is still at
                // work.
                rowErr.flush();
                shownWhileRunning = errScreen.waitFor("half way");
            }
            return 1;
        },
        out, err);
    EXPECT_TRUE(shownWhileRunning);
}

TEST(SeveralConversions, NoMoreRunAtOnceThanAsked)
{
    for (const int atOnce : {1, 2, 3}) {
        SCOPED_TRACE(atOnce);
        Screen screen;
        QTextStream out(&screen);
        QTextStream err(&screen);
        std::atomic<int> running{0};
        std::atomic<int> most{0};
        SeveralConversions::run(
            8, atOnce,
            [&](int, QTextStream &, QTextStream &) {
                const int now = ++running;
                int seen = most.load();
                // Raises the maximum without a lock. A failed exchange reloads seen: with now 2
                // and seen 1, a rival storing 3 makes seen 3 and the loop ends.
                while (now > seen && !most.compare_exchange_weak(seen, now)) {
                }
                // Keeps each conversion running long enough for others to overlap it, so that
                // exceeding the limit would show.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                --running;
                return 1;
            },
            out, err);
        EXPECT_LE(most.load(), atOnce);
        // Overlap depends on scheduling, so the lower bound asks only that something ran.
        EXPECT_GE(most.load(), 1);
    }
}
