#include "NotificationCenter.h"

#include "MainThreadCall.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <condition_variable>

struct NotificationCenter::Observer
{
    Token token = 0;
    QString name;
    const void *object = nullptr;
    const void *owner = nullptr;
    Callback callback;
    DeliveryMode mode = DeliveryMode::Posting;

    // Held while the callback runs: deliveries from several threads take
    // turns. Recursive, so a callback may post to itself on its own thread.
    std::recursive_mutex serial;

    std::mutex mutex;
    std::condition_variable idle;
    bool alive = true;
    int running = 0;

    bool matches(const Notification &note) const
    {
        return (name.isEmpty() || name == note.name) && (!object || object == note.object);
    }

    void deliver(const Notification &note);
    void retire();
};

namespace {
// The observers whose callbacks run on this thread right now, innermost last:
// removal from inside a callback must not wait for that same callback.
thread_local std::vector<const void *> deliveringHere;

} // namespace

void NotificationCenter::Observer::deliver(const Notification &note)
{
    // A delivery waiting for its turn is not counted as running, so removal
    // from inside the callback that holds the turn never waits for it; it
    // finds the observer retired once the turn comes.
    std::lock_guard turn(serial);
    {
        std::lock_guard lock(mutex);
        if (!alive)
            return;
        ++running;
    }
    deliveringHere.push_back(this);
    // Leaves the books straight even when the callback throws.
    struct Finish
    {
        Observer *self;
        ~Finish()
        {
            deliveringHere.pop_back();
            std::lock_guard lock(self->mutex);
            --self->running;
            self->idle.notify_all();
        }
    } finish{this};
    callback(note);
}

void NotificationCenter::Observer::retire()
{
    const auto ownRuns = std::count(deliveringHere.begin(), deliveringHere.end(), this);
    std::unique_lock lock(mutex);
    alive = false;
    idle.wait(lock, [&] { return running <= ownRuns; });
}

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::NotificationCenter() = default;

NotificationCenter::~NotificationCenter()
{
    retire(m_observers);
}

NotificationCenter::Token NotificationCenter::addObserver(const QString &name, const void *object, Callback callback,
                                                          DeliveryMode mode, const void *owner)
{
    auto observer = std::make_shared<Observer>();
    observer->name = name;
    observer->object = object;
    observer->owner = owner;
    observer->callback = std::move(callback);
    observer->mode = mode;
    std::lock_guard lock(m_mutex);
    observer->token = m_nextToken++;
    m_observers.push_back(observer);
    return observer->token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto it = std::find_if(m_observers.begin(), m_observers.end(),
                                     [&](const auto &observer) { return observer->token == token; });
        if (it == m_observers.end())
            return;
        removed.push_back(*it);
        m_observers.erase(it);
    }
    retire(removed);
}

void NotificationCenter::removeObservers(const void *owner)
{
    std::vector<std::shared_ptr<Observer>> removed;
    {
        std::lock_guard lock(m_mutex);
        const auto firstRemoved = std::stable_partition(m_observers.begin(), m_observers.end(),
                                                        [&](const auto &observer) { return observer->owner != owner; });
        removed.assign(firstRemoved, m_observers.end());
        m_observers.erase(firstRemoved, m_observers.end());
    }
    retire(removed);
}

// Runs outside the registry lock, so a callback we wait for may still add or
// remove observers.
void NotificationCenter::retire(const std::vector<std::shared_ptr<Observer>> &removed)
{
    for (const auto &observer : removed)
        observer->retire();
}

void NotificationCenter::post(const QString &name, const void *object, const QVariantMap &userInfo)
{
    const Notification note{name, object, userInfo};
    std::vector<std::shared_ptr<Observer>> targets;
    {
        std::lock_guard lock(m_mutex);
        for (const auto &observer : m_observers) {
            if (observer->matches(note))
                targets.push_back(observer);
        }
    }
    QCoreApplication *app = QCoreApplication::instance();
    const bool onMainThread = !app || QThread::currentThread() == app->thread();
    for (const auto &observer : targets) {
        if (observer->mode == DeliveryMode::MainThread && !onMainThread)
            MainThreadCall::post([observer, note] { observer->deliver(note); });
        else
            observer->deliver(note);
    }
}
