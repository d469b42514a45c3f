#include "book/BackupOper.h"

#include "core/AppUtility.h"
#include "core/WorkingFolders.h"
#include "platform/AppPaths.h"

#include <QDir>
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

bool BackupOper::copyProject(const QString &target) const
{
    if (m_projectFolder.isEmpty() || !QFileInfo(m_projectFolder).isDir())
        return false;
    const QDir source(m_projectFolder);
    QDirIterator it(m_projectFolder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // Links are left out: a backup holds the project's own files only.
        if (info.isSymLink())
            continue;
        if (!info.exists())
            return false;
        const QString copy = target + QLatin1Char('/') + source.relativeFilePath(info.filePath());
        if (info.isDir()) {
            // A folder that cannot be listed would silently lose its content.
            if (!info.isReadable() || !info.isExecutable() || !QDir().mkpath(copy))
                return false;
        } else if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(info.filePath(), copy)) {
            return false;
        }
    }
    return true;
}

void BackupOper::main()
{
    m_iResult = Started;
    const QString temporary = AppUtility::forceTmpDiractory(AppPaths::appFolderName());
    WorkingFolders::setFilePermissions(m_projectFolder, WorkingFolders::openMode);
    const bool copied = !temporary.isEmpty() && copyProject(temporary);
    WorkingFolders::setFilePermissions(m_projectFolder, WorkingFolders::closedMode);
    if (copied && AppUtility::zipDirectory(temporary, m_saveFile))
        m_iResult |= ZipWritten;
    if (!temporary.isEmpty())
        QDir(temporary).removeRecursively();
    m_iResult |= Finished;
    if (m_onFinished)
        m_onFinished(*this);
}
