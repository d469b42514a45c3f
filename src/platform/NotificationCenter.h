#pragma once

#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// One notification: a name, the object that posted it (only compared, never
// dereferenced) and the user info.
struct Notification
{
    QString name;
    const void *object = nullptr;
    QVariantMap userInfo;
};

// Process-wide post/observe by name. Workers report progress through it and
// windows listen, so it must be callable from any thread.
//
// Contract:
// - post() delivers synchronously, on the posting thread, to every matching
//   observer registered with DeliveryMode::Posting, in registration order.
// - One observer's callback never runs on two threads at once: deliveries
//   posted from several workers wait for each other, so a callback may keep
//   plain state (a counter, a stream) without locks of its own. A callback
//   may post again on its own thread; two callbacks on different threads
//   that post to each other's observers would wait for each other.
// - DeliveryMode::MainThread observers run on the QCoreApplication thread:
//   directly when posted there, otherwise queued to its event loop (with no
//   application object they run on the posting thread).
// - Once removeObserver() (or removeObservers()) returns, the callback is
//   never started again, also for queued main-thread deliveries. A delivery
//   already running on another thread is waited for; one running on the
//   calling thread (removal from inside the callback) is not, so an observer
//   may remove itself. Two callbacks on different threads must not remove
//   each other at the same time: each would wait for the other.
class NotificationCenter
{
public:
    using Token = quint64;
    using Callback = std::function<void(const Notification &)>;
    enum class DeliveryMode { Posting, MainThread };

    static NotificationCenter &defaultCenter();

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // An empty name matches every notification; a null object matches any
    // poster. `owner` groups observers for removeObservers(owner).
    Token addObserver(const QString &name, const void *object, Callback callback,
                      DeliveryMode mode = DeliveryMode::Posting, const void *owner = nullptr);
    void removeObserver(Token token);
    void removeObservers(const void *owner);

    void post(const QString &name, const void *object = nullptr, const QVariantMap &userInfo = {});

private:
    struct Observer;

    void retire(const std::vector<std::shared_ptr<Observer>> &removed);

    std::mutex m_mutex;
    std::vector<std::shared_ptr<Observer>> m_observers;
    Token m_nextToken = 1;
};
