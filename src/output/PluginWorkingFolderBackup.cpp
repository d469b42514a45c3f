/*
 * Copies a working folder aside on construction and can put that state back later. Restoring first
 * builds a full copy next to the folder and then swaps the two by renaming, so a copy that fails
 * halfway leaves the current folder in place. The stored copy is only read, so it can serve again.
 */
#include "output/PluginWorkingFolderBackup.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool copyTree(const QString &source, const QString &target)
{
    if (!QDir().mkpath(target))
        return false;
    const QDir sourceDir(source);
    QDirIterator entries(source, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString destination = target + QLatin1Char('/') + sourceDir.relativeFilePath(entry.filePath());
        // Links are not followed: the copy holds only what lies in the folder.
        if (entry.isSymLink())
            continue;
        // QFile::copy() needs the parent folder to exist, so folders, empty ones included, are
        // created as they are met.
        if (entry.isDir() ? !QDir().mkpath(destination) : !QFile::copy(entry.filePath(), destination))
            return false;
    }
    return true;
}

} // namespace

PluginWorkingFolderBackup::PluginWorkingFolderBackup(const QString &workingFolder)
    : m_workingFolder(QDir::cleanPath(workingFolder))
{
    // An empty folder counts as complete, a missing one does not, and restore() then refuses.
    m_complete = m_copy.isValid() && QFileInfo(m_workingFolder).isDir()
        && copyTree(m_workingFolder, m_copy.path() + QStringLiteral("/folder"));
}

bool PluginWorkingFolderBackup::restore() const
{
    if (!m_complete)
        return false;
    const QString fresh = m_workingFolder + QStringLiteral(".restoring");
    const QString old = m_workingFolder + QStringLiteral(".replaced");
    // Leftovers of an interrupted restore would make the copy or the rename below fail.
    QDir(fresh).removeRecursively();
    QDir(old).removeRecursively();
    if (!copyTree(m_copy.path() + QStringLiteral("/folder"), fresh)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    // The folder may have been deleted since the backup; then there is nothing to move aside.
    if (QFileInfo::exists(m_workingFolder) && !QDir().rename(m_workingFolder, old)) {
        QDir(fresh).removeRecursively();
        return false;
    }
    if (!QDir().rename(fresh, m_workingFolder)) {
        // Brings the previous folder back, so that a failed swap does not leave the widget without
        // one.
        QDir().rename(old, m_workingFolder);
        return false;
    }
    QDir(old).removeRecursively();
    return true;
}
