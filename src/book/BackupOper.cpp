#include "book/BackupOper.h"

#include "core/WorkingFolders.h"
#include "platform/FolderLock.h"
#include "platform/LowPriority.h"
#include "platform/ZipArchive.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

BackupOper::BackupOper(const QString &projectFolder, const QString &saveFile, const QString &taskID,
                       FinishedHandler onFinished)
    : m_projectFolder(projectFolder)
    , m_saveFile(saveFile)
    , m_taskID(taskID)
    , m_onFinished(std::move(onFinished))
{
}

bool BackupOper::isWholeFolderReadable() const
{
    if (m_projectFolder.isEmpty() || !QFileInfo(m_projectFolder).isDir())
        return false;
    QDirIterator it(m_projectFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Links are left out: a backup holds the project's own files only.
        if (info.isSymLink())
            continue;
        if (!info.exists())
            return false;
        // A folder that cannot be listed would silently lose its content.
        if (info.isDir() ? !info.isReadable() || !info.isExecutable() : !info.isFile() || !info.isReadable())
            return false;
    }
    return true;
}

bool BackupOper::zipProject() const
{
    // One backup at a time writes into the backup folder, in any run of the
    // program: a part file there that nobody holds the folder for is a dead
    // run's (AutoSaveProject::removeUnfinishedBackups).
    const FolderLock writing(QFileInfo(m_saveFile).path());
    if (!writing.isHeld() || !isWholeFolderReadable())
        return false;
    ZipArchive::Packing packing;
    packing.quickly = true;
    packing.sharedFilesOnce = true;
    packing.isCancelled = [this] { return m_isAborted.load(); };
    bool zipped = false;
    LowPriority::run([&] { zipped = ZipArchive::zipFolder(m_projectFolder, m_saveFile, packing); });
    if (!zipped)
        QFile::remove(m_saveFile);
    return zipped;
}

void BackupOper::main()
{
    m_iResult = Started;
    WorkingFolders::setFilePermissions(m_projectFolder, WorkingFolders::openMode);
    const bool zipped = !m_saveFile.isEmpty() && zipProject();
    WorkingFolders::setFilePermissions(m_projectFolder, WorkingFolders::closedMode);
    if (zipped)
        m_iResult |= ZipWritten;
    m_iResult |= Finished;
    if (m_onFinished)
        m_onFinished(*this);
}
