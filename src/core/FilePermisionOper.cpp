#include "core/FilePermisionOper.h"

#include "core/WorkingFolders.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QThread>

FilePermisionOper::FilePermisionOper() : m_watcher(new QFileSystemWatcher)
{
    const QString areas[] = {WorkingFolders::temporaryWorkRoot(), WorkingFolders::applicationFolder()};
    for (const QString &folder : areas) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        WorkingFolders::setFilePermissions(folder, WorkingFolders::openMode);
        m_watcher->addPath(folder);
    }
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [] { WorkingFolders::repairFolderPermissions(); });
}

FilePermisionOper::~FilePermisionOper()
{
    // A queue may drop the last reference on its own thread; the watcher
    // belongs to the thread that made it.
    if (m_watcher->thread() == QThread::currentThread())
        delete m_watcher;
    else
        m_watcher->deleteLater();
}

QStringList FilePermisionOper::watchedFolders() const
{
    return m_watcher->directories();
}

void FilePermisionOper::main()
{
    WorkingFolders::repairFolderPermissions();
}
