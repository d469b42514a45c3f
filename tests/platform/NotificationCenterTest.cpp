/*
 * Checks how posted notifications reach observers: matching by name and object, the thread a
 * callback runs on, and what removal guarantees while posts are under way. An observer in posting
 * mode is called inside post(), on the posting thread. One in main-thread mode is called at once
 * when the post comes from the main thread and is otherwise queued until the main event loop runs,
 * so those tests must process events before they count. Several tests race real threads and use
 * atomics or joins to fix the order of events they depend on.
 */
#include "platform/NotificationCenter.h"

#include <QCoreApplication>
#include <QThread>
#include <QtCore/qtestsupport_core.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace {
using Mode = NotificationCenter::DeliveryMode;
// An upper limit only: the waits end as soon as their condition holds, so a large value costs time
// just when a test fails.
constexpr int kWaitMs = 20000;

// Only the addresses matter, as identities of senders; the equal values play no part.
const int senderA = 0;
const int senderB = 0;

// Counts deliveries per id ("id" in the user info) and where they ran.
struct Tally
{
    explicit Tally(int size)
        : perId(size, 0)
    {
    }
    // Taken by record() and count(). The tests read the other fields directly only after the
    // posters have joined and the main-thread deliveries have arrived.
    std::mutex mutex;
    std::vector<int> perId;
    int offMainThread = 0;
    int total = 0;

    // at() throws on an id beyond the size given at construction. A note without an id converts to
    // 0 and so shows up as an extra delivery of id 0.
    void record(const Notification &note)
    {
        std::lock_guard lock(mutex);
        ++perId.at(note.userInfo.value(QStringLiteral("id")).toInt());
        ++total;
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offMainThread;
    }
    int count()
    {
        std::lock_guard lock(mutex);
        return total;
    }
};

// Gives every post its own id: with 1250 posts per thread, thread 2 sends 2500 to 3749. It returns
// only when all posters have ended, so every post() call has returned by then.
void postFromThreads(NotificationCenter &center, int threads, int postsPerThread)
{
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t) {
        posters.emplace_back([&center, t, postsPerThread] {
            for (int i = 0; i < postsPerThread; ++i)
                center.post(QStringLiteral("Progress"), nullptr, {{QStringLiteral("id"), t * postsPerThread + i}});
        });
    }
    for (auto &poster : posters)
        poster.join();
}
} // namespace

TEST(NotificationCenter, DeliversByNameAndObject)
{
    struct Case
    {
        const char *observed;
        const void *object;
        const char *posted;
        const void *poster;
        bool delivered;
    };
    // An empty observed name matches any name and a null object matches any poster. The reverse
    // does not hold: a post without an object does not reach an observer that asked for a
    // particular one.
    const Case cases[] = {
        {"ImportProgressInfoMSG", nullptr, "ImportProgressInfoMSG", &senderA, true},
        {"ImportProgressInfoMSG", nullptr, "CopyFileNotification", &senderA, false},
        {"ImportProgressInfoMSG", &senderA, "ImportProgressInfoMSG", &senderA, true},
        {"ImportProgressInfoMSG", &senderA, "ImportProgressInfoMSG", &senderB, false},
        {"ImportProgressInfoMSG", &senderA, "ImportProgressInfoMSG", nullptr, false},
        {"", nullptr, "CopyFileNotification", nullptr, true},
        {"", &senderB, "CopyFileNotification", &senderB, true},
    };
    for (const Case &c : cases) {
        NotificationCenter center;
        std::vector<Notification> seen;
        center.addObserver(QString::fromLatin1(c.observed), c.object, [&](const Notification &note) { seen.push_back(note); });
        center.post(QString::fromLatin1(c.posted), c.poster, {{QStringLiteral("index"), 3}});
        SCOPED_TRACE(std::string(c.observed) + " <- " + c.posted);
        // An assertion, not an expectation, because the checks below read seen[0].
        ASSERT_EQ(seen.size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(seen[0].name, QString::fromLatin1(c.posted));
            EXPECT_EQ(seen[0].object, c.poster);
            EXPECT_EQ(seen[0].userInfo.value(QStringLiteral("index")).toInt(), 3);
        }
    }
}

TEST(NotificationCenter, PostsFromEightThreadsAreDeliveredExactlyOnceEach)
{
    constexpr int threads = 8;
    constexpr int perThread = 1250;
    constexpr int posts = threads * perThread;
    NotificationCenter center;
    Tally posting(posts);
    Tally onMain(posts);
    center.addObserver(QStringLiteral("Progress"), nullptr, [&](const Notification &note) { posting.record(note); });
    center.addObserver(QStringLiteral("Progress"), nullptr, [&](const Notification &note) { onMain.record(note); },
                       Mode::MainThread);

    postFromThreads(center, threads, perThread);

    // No waiting is needed here: posting mode delivers inside post(), and the threads that posted
    // have been joined. All 10000 deliveries must be in.
    EXPECT_EQ(posting.count(), posts);
    EXPECT_EQ(posting.offMainThread, posts);
    // The queued deliveries arrive only while this thread runs its event loop, which qWaitFor does
    // between checks.
    EXPECT_TRUE(QTest::qWaitFor([&] { return onMain.count() >= posts; }, kWaitMs));
    // One more round gives a surplus delivery the chance to arrive before the count is compared
    // exactly.
    QCoreApplication::processEvents();
    EXPECT_EQ(onMain.count(), posts);
    EXPECT_EQ(onMain.offMainThread, 0);
    for (int id = 0; id < posts; ++id) {
        ASSERT_EQ(posting.perId[id], 1) << "id " << id;
        ASSERT_EQ(onMain.perId[id], 1) << "id " << id;
    }
}

TEST(NotificationCenter, MainThreadObserversRunOnTheMainThreadAndOthersOnThePoster)
{
    NotificationCenter center;
    QThread *mainObserverThread = nullptr;
    // Atomic because the worker writes it; the pointer above is touched by the main thread alone.
    std::atomic<QThread *> postingObserverThread = nullptr;
    center.addObserver(QStringLiteral("Done"), nullptr, [&](const Notification &) { mainObserverThread = QThread::currentThread(); },
                       Mode::MainThread);
    center.addObserver(QStringLiteral("Done"), nullptr, [&](const Notification &) { postingObserverThread = QThread::currentThread(); });

    QThread *worker = QThread::create([&] { center.post(QStringLiteral("Done")); });
    worker->start();
    // QThread::wait() blocks without running this thread's event loop, so the main-thread delivery
    // is still queued when the checks below look for it.
    ASSERT_TRUE(worker->wait(kWaitMs));
    EXPECT_EQ(postingObserverThread.load(), worker);
    EXPECT_EQ(mainObserverThread, nullptr) << "queued, so not before the main loop runs";
    EXPECT_TRUE(QTest::qWaitFor([&] { return mainObserverThread != nullptr; }, kWaitMs));
    EXPECT_EQ(mainObserverThread, QCoreApplication::instance()->thread());
    delete worker;

    // Posted on the main thread it is delivered at once.
    mainObserverThread = nullptr;
    center.post(QStringLiteral("Done"));
    EXPECT_EQ(mainObserverThread, QThread::currentThread());
}

TEST(NotificationCenter, AnObserverMayRemoveItselfOrOthersFromItsCallback)
{
    NotificationCenter center;
    int selfCalls = 0;
    int otherCalls = 0;
    int laterCalls = 0;
    // Declared before the observers exist, because the callback captures them by reference and the
    // tokens are known only once addObserver() has returned.
    NotificationCenter::Token self = 0;
    NotificationCenter::Token other = 0;
    self = center.addObserver(QStringLiteral("Tick"), nullptr, [&](const Notification &) {
        ++selfCalls;
        // Removal from inside the callback must not wait for the running call to end, as that call
        // is this very one.
        center.removeObserver(self);
        center.removeObserver(other);
        // Adding from a callback must not deadlock either.
        center.addObserver(QStringLiteral("Tick"), nullptr, [&](const Notification &) { ++laterCalls; });
    });
    other = center.addObserver(QStringLiteral("Tick"), nullptr, [&](const Notification &) { ++otherCalls; });

    center.post(QStringLiteral("Tick"));
    center.post(QStringLiteral("Tick"));

    EXPECT_EQ(selfCalls, 1);
    EXPECT_EQ(otherCalls, 0) << "removed before its turn in the same post";
    EXPECT_EQ(laterCalls, 1) << "added during the first post, called from the second";
}

TEST(NotificationCenter, RemovalWhileOtherThreadsPostNeverStartsTheCallbackAgain)
{
    NotificationCenter center;
    std::atomic<bool> removed = false;
    std::atomic<bool> stop = false;
    std::atomic<int> calls = 0;
    std::atomic<int> callsAfterRemoval = 0;
    std::atomic<int> postsAfterRemoval = 0;
    // Checked at both ends: a call may neither start nor still be running
    // once removeObserver() has returned (its owner may be gone by then).
    const NotificationCenter::Token token = center.addObserver(QStringLiteral("Step"), nullptr, [&](const Notification &) {
        // The flag is set only after removeObserver() has returned, so seeing it here means a call
        // started, or was still running, too late.
        if (removed)
            ++callsAfterRemoval;
        // Stretches each call so that the removal is likely to fall in the middle of one.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        if (removed)
            ++callsAfterRemoval;
        ++calls;
    });
    // This observer stays registered. Its count proves that posts kept coming after the removal,
    // without which zero late calls would mean nothing.
    center.addObserver(QStringLiteral("Step"), nullptr, [&](const Notification &) {
        if (removed)
            ++postsAfterRemoval;
    });
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t) {
        posters.emplace_back([&] {
            while (!stop)
                center.post(QStringLiteral("Step"));
        });
    }
    // Lets traffic build up first, so the removal happens while four threads are posting.
    while (calls < 200)
        std::this_thread::yield();

    center.removeObserver(token);
    // Must follow the removal: set earlier, it would count calls that were still allowed to
    // finish.
    removed = true;
    while (postsAfterRemoval < 2000)
        std::this_thread::yield();
    stop = true;
    for (auto &poster : posters)
        poster.join();

    EXPECT_EQ(callsAfterRemoval, 0);
}

TEST(NotificationCenter, OneObserverIsNeverCalledOnTwoThreadsAtOnce)
{
    constexpr int threads = 8;
    constexpr int perThread = 500;
    NotificationCenter center;
    // Plain state, as a progress printer keeps it: only safe when the calls take turns.
    std::vector<int> seen;
    QString line;
    std::atomic<int> inside = 0;
    std::atomic<int> mostInside = 0;
    center.addObserver(QStringLiteral("Progress"), nullptr, [&](const Notification &note) {
        // The number of calls inside at this moment, this one included; a call that overlaps
        // another one gets 2 or more.
        const int now = ++inside;
        mostInside = std::max(mostInside.load(), now);
        seen.push_back(note.userInfo.value(QStringLiteral("id")).toInt());
        line += QStringLiteral("progress %1%\n").arg(seen.size() % 100);
        --inside;
    });

    postFromThreads(center, threads, perThread);

    EXPECT_EQ(mostInside, 1);
    ASSERT_EQ(seen.size(), size_t(threads * perThread));
    // Posts of different threads arrive in no fixed order. Once sorted, position and id agree
    // throughout only if each id came exactly once.
    std::sort(seen.begin(), seen.end());
    for (int id = 0; id < threads * perThread; ++id)
        ASSERT_EQ(seen[size_t(id)], id);
}

TEST(NotificationCenter, AnObserverRemovingItselfDoesNotWaitForAPostWaitingForItsTurn)
{
    NotificationCenter center;
    std::atomic<int> calls = 0;
    std::atomic<bool> secondPostStarted = false;
    NotificationCenter::Token token = 0;
    std::thread second;
    token = center.addObserver(QStringLiteral("Once"), nullptr, [&](const Notification &) {
        // A second call must leave here: assigning to a std::thread that is still joinable would
        // end the program.
        if (++calls > 1)
            return;
        second = std::thread([&] {
            secondPostStarted = true;
            center.post(QStringLiteral("Once"));
        });
        // Holds the first call open until the second thread is about to post.
        while (!secondPostStarted)
            std::this_thread::yield();
        // Let the second post reach this observer and wait for its turn.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // The second post may be waiting for this callback to end. If removal waited for that post
        // in turn, neither could go on.
        center.removeObserver(token);
    });

    center.post(QStringLiteral("Once"));
    second.join();

    EXPECT_EQ(calls, 1) << "the waiting delivery found the observer removed";
}

TEST(NotificationCenter, RemovalDropsMainThreadDeliveriesStillQueued)
{
    NotificationCenter center;
    int calls = 0;
    const auto token = center.addObserver(QStringLiteral("Later"), nullptr, [&](const Notification &) { ++calls; },
                                          Mode::MainThread);
    // Joined at once, so the delivery is already queued when the observer is removed, and no event
    // loop has run in between.
    std::thread([&] { center.post(QStringLiteral("Later")); }).join();
    center.removeObserver(token);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

TEST(NotificationCenter, RemoveObserversOfAnOwnerLeavesTheOthers)
{
    NotificationCenter center;
    // As with the senders above, only the addresses count; they name the owners.
    const int windowA = 0;
    const int windowB = 0;
    std::vector<int> seen;
    center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) { seen.push_back(1); }, Mode::Posting, &windowA);
    // Listens to every name, so removal by owner must find observers registered under different
    // names.
    center.addObserver(QString(), nullptr, [&](const Notification &) { seen.push_back(2); }, Mode::Posting, &windowA);
    center.addObserver(QStringLiteral("N"), nullptr, [&](const Notification &) { seen.push_back(3); }, Mode::Posting, &windowB);

    center.removeObservers(&windowA);
    center.post(QStringLiteral("N"));

    EXPECT_EQ(seen, std::vector<int>{3});
}
