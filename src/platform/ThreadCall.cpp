/*
 * Passes one function at a time through m_pending to the object's thread; the mutex keeps a second
 * caller from replacing it before it has run.
 */
#include "ThreadCall.h"
#include "ThreadHandOver.h"

void ThreadCall::call(std::function<void()> function)
{
    std::lock_guard lock(m_oneAtATime);
    m_pending = std::move(function);
    ThreadHandOver::handOver(this);
    QMetaObject::invokeMethod(this, "runPending", Qt::BlockingQueuedConnection);
    ThreadHandOver::takeOver(this);
    m_pending = nullptr;
}

void ThreadCall::runPending()
{
    ThreadHandOver::takeOver(this);
    m_pending();
    ThreadHandOver::handOver(this);
}
