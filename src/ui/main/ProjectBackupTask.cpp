#include "ui/main/ProjectBackupTask.h"

#include "book/AutoSaveProject.h"
#include "core/AppLog.h"
#include "core/AppUtility.h"
#include "core/WorkingFolders.h"
#include "output/FlashBookOutput.h"
#include "platform/AppPaths.h"
#include "platform/FolderLock.h"
#include "platform/LowPriority.h"
#include "platform/TempFolders.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

namespace {
// How often a new backup looks whether it was stopped while the last one is zipped.
constexpr int kBackupPollMs = 100;
} // namespace

ProjectBackupTask::ProjectBackupTask(WriterFactory makeWriter, QObject *parent)
    : QObject(parent)
    , m_makeWriter(std::move(makeWriter))
{
    connect(&m_writerThread, &BookWriterThread::finished, this,
            [this](bool written, const std::shared_ptr<FlashBookOutput> &) { onWritten(written); });
}

ProjectBackupTask::~ProjectBackupTask()
{
    stopAndWait();
    if (!m_folder.isEmpty())
        TempFolders::removeMade(QFileInfo(m_folder).path());
}

void ProjectBackupTask::backUp()
{
    if (m_writerThread.isRunning()) {
        m_isPending = true;
        return;
    }
    m_isPending = false;
    if (m_folder.isEmpty()) {
        // The work folder stays held by this run: the book goes in a folder of its own inside.
        const QString work = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
        if (!work.isEmpty() && QDir().mkpath(work + QStringLiteral("/book")))
            m_folder = work + QStringLiteral("/book");
    }
    if (m_folder.isEmpty()) {
        logSave(QStringLiteral("Project backup: no work folder could be made."));
        emit backupQueued(false);
        return;
    }
    const QString folder = m_folder;
    m_writerThread.start(m_makeWriter(folder), [folder](FlashBookOutput &writer) {
        // The backup of the last book zips this folder as it stands and
        // closes it afterwards: the new book waits for it, then opens the
        // folder again.
        while (!AutoSaveProject::shareInstance().waitUntilIdle(kBackupPollMs)) {
            if (writer.isStop())
                return false;
        }
        WorkingFolders::setFilePermissions(folder, WorkingFolders::openMode);
        const FolderLock lock(folder);
        bool written = false;
        // Nobody waits for a backup: it runs behind the preview and the window.
        LowPriority::run([&] { written = lock.isHeld() && writer.generateBook(); });
        if (!written && !writer.isStop())
            logSave(QStringLiteral("Project backup: the book was not written: %1")
                        .arg(lock.isHeld() ? writer.failureText() : QStringLiteral("its folder is in use")));
        return written;
    });
}

void ProjectBackupTask::onWritten(bool written)
{
    bool queued = false;
    if (written) {
        AutoSaveProject &backups = AutoSaveProject::shareInstance();
        backups.setProjectFolder(m_folder);
        queued = backups.backup();
    }
    emit backupQueued(queued);
    if (m_isPending)
        backUp();
}

bool ProjectBackupTask::finishAndWait(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // Each end queues its zip and may start the backup that was due.
    while (m_writerThread.isRunning()) {
        if (!m_writerThread.waitForFinished(int(deadline.remainingTime()))) {
            stopAndWait();
            return false;
        }
    }
    return true;
}

void ProjectBackupTask::stopAndWait()
{
    m_isPending = false;
    m_writerThread.stopAndWait();
}
