/*
 * Runs a ProjectOpener on a worker thread and hands its result back to the thread this object
 * lives on. The worker touches no window; it queues one call, which joins the thread through
 * wait() and then emits finished().
 */
#include "ui/main/ProjectOpenTask.h"

#include "output/BookProject.h"
#include "output/FlashScenesDelegate.h"
#include "output/ProjectOpener.h"

#include <QCoreApplication>
#include <QThread>

ProjectOpenTask::ProjectOpenTask(BookPasswordPrompt *prompt, QObject *parent)
    : QObject(parent)
    , m_prompt(prompt)
{
}

ProjectOpenTask::~ProjectOpenTask()
{
    // The worker reads m_prompt and posts to this object, so it must end before either goes.
    wait();
}

bool ProjectOpenTask::start(const QString &path, const Options &options)
{
    if (m_thread)
        return false;
    // Taken here because inside the lambda the current thread would be the worker.
    QThread *receiverThread = thread();
    m_thread = QThread::create([this, path, options, receiverThread] {
        ProjectOpener opener;
        opener.setPasswordPrompt(m_prompt);
        opener.setSdappPassword(options.sdappPassword);
        opener.setIsLoadProject(options.isLoadProject);
        std::shared_ptr<BookProject> project = opener.openProjectAtPath(path);
        // The scene list is an object of the thread that will keep it.
        if (project && project->flashScenesDelegate())
            project->flashScenesDelegate()->moveToThread(receiverThread);
        const QString reason = project ? QString() : opener.errorString();
        const bool cancelled = !project && opener.isCancelled();
        QMetaObject::invokeMethod(
            this,
            [this, path, project, reason, cancelled] {
                // Clears m_thread first, so a slot of finished() can call start() again.
                wait();
                emit finished(path, project, reason, cancelled);
            },
            Qt::QueuedConnection);
    });
    m_thread->start();
    return true;
}

void ProjectOpenTask::wait()
{
    if (!m_thread)
        return;
    m_thread->wait();
    delete std::exchange(m_thread, nullptr);
}
