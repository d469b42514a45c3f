/*
 * Runs a callback in the application object's thread; a blocking queued call from that same thread
 * would deadlock, hence the direct branch.
 */
#include "ui/controls/GuiThreadCall.h"

#include <QCoreApplication>
#include <QThread>

void runOnGuiThread(const std::function<void()> &call)
{
    QCoreApplication *application = QCoreApplication::instance();
    if (QThread::currentThread() == application->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(application, call, Qt::BlockingQueuedConnection);
}
