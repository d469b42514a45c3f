/*
 * Starts a Python process that takes an exclusive flock on the folder and sleeps, then waits until
 * the lock is in force. Killing the process makes the system drop the lock.
 */
#include "HeldFolder.h"

#include "platform/FolderLock.h"

#include <QDeadlineTimer>
#include <QThread>

HeldFolder::HeldFolder(const QString &folder)
    : m_folder(folder)
{
    m_holder.start(QStringLiteral("python3"),
                   {QStringLiteral("-c"),
                    QStringLiteral("import fcntl, os, sys, time\n"
                                   "fcntl.flock(os.open(sys.argv[1], os.O_RDONLY), fcntl.LOCK_EX)\n"
                                   "time.sleep(300)\n"),
                    folder});
    if (!m_holder.waitForStarted())
        return;
    QDeadlineTimer deadline(120000);
    // As long as FolderLock still gets the folder, the helper has not locked it; a helper that
    // died ends the wait early.
    while (FolderLock(folder).isHeld() && !deadline.hasExpired() && m_holder.state() == QProcess::Running)
        QThread::msleep(10);
    m_held = m_holder.state() == QProcess::Running && !FolderLock(folder).isHeld();
}

HeldFolder::~HeldFolder()
{
    end();
}

void HeldFolder::end()
{
    if (m_holder.state() == QProcess::NotRunning)
        return;
    m_holder.kill();
    m_holder.waitForFinished();
    m_held = false;
}
