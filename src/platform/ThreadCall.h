#pragma once

#include <QObject>

#include <functional>
#include <mutex>

// Runs functions on the thread this object lives on, waiting for each to end
// (a blocking queued call). Everything the calling thread did before call()
// comes before the function, and everything the function did comes before
// call() returns. The call goes by slot name, so no object of the caller's is
// read on the other thread before the hand-over is marked (see
// ThreadHandOver.h). Never call it from the object's own thread.
class ThreadCall : public QObject
{
    Q_OBJECT
public:
    void call(std::function<void()> function);

private slots:
    void runPending();

private:
    std::mutex m_oneAtATime;
    std::function<void()> m_pending;
};
