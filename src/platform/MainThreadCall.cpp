#include "MainThreadCall.h"

#include "ThreadHandOver.h"

#include <QCoreApplication>
#include <QEvent>
#include <QThread>

namespace {
// A call posted to the main thread.
class QueuedCall : public QEvent
{
public:
    explicit QueuedCall(std::function<void()> call) : QEvent(type()), m_call(std::move(call)) {}

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    void run() { m_call(); }

private:
    std::function<void()> m_call;
};

// Runs the posted calls on the main thread.
class MainThreadRunner : public QObject
{
public:
    static MainThreadRunner &instance()
    {
        static MainThreadRunner *runner = [] {
            auto *created = new MainThreadRunner;
            created->moveToThread(QCoreApplication::instance()->thread());
            return created;
        }();
        return *runner;
    }

    bool event(QEvent *event) override
    {
        // Before the event is read at all: its type too was written by the worker.
        ThreadHandOver::takeOver(event);
        if (event->type() != QueuedCall::type())
            return QObject::event(event);
        static_cast<QueuedCall *>(event)->run();
        return true;
    }
};
} // namespace

void MainThreadCall::post(std::function<void()> call)
{
    auto *event = new QueuedCall(std::move(call));
    ThreadHandOver::handOver(event);
    QCoreApplication::postEvent(&MainThreadRunner::instance(), event);
}
