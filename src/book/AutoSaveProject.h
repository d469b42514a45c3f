#pragma once

#include "book/BackupProjectItem.h"
#include "platform/OperationQueue.h"

#include <QList>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>

class BackupOper;

// Backs the open project up in the background into ".BackupFolder" of the
// application folder: one zip per project named by its identifier, and
// "list.xml" naming at most ten backups, newest first.
//
// A backup is zipped into "<identifier>.zip.part" and takes the place of
// "<identifier>.zip" only when complete, and only when no newer backup was
// asked for meanwhile; then its entry moves to the head of the list. So the
// list names complete backups only, and a failed backup leaves the previous
// zip in place. A new backup replaces one still waiting; one backup runs at a
// time. status() is busy from backup() until the newest backup has finished.
//
// All members may be called from any thread.
class AutoSaveProject
{
public:
    static constexpr int busyStatus = 128;
    static constexpr int maxBackups = 10;

    static AutoSaveProject &shareInstance();

    AutoSaveProject();
    // Waits for a running backup.
    ~AutoSaveProject();
    AutoSaveProject(const AutoSaveProject &) = delete;
    AutoSaveProject &operator=(const AutoSaveProject &) = delete;

    // Upper-case MD5 of the current time: the identity of a newly imported project.
    static QString newBackupIdentifier();

    // Queues a backup of projectFolder() under identifier(), title() and
    // pdfFile(); false when the identifier is not a plain file name.
    bool backup();
    // The result bits (BackupOper::Result) of the last backup; 0 before any.
    int result() const;
    // busyStatus while a backup is queued or running, 0 otherwise.
    int status() const;
    // Waits until status() is 0; false when `timeoutMs` passed first.
    bool waitUntilIdle(int timeoutMs) const;
    // Stops the zip of the running backup where it is (at quit): the backup
    // fails and leaves nothing, the previous zip stays.
    void abortRunning();
    // Removes what backups of runs that ended in the middle left in the
    // backup folder: "<identifier>.zip.part" and the temporary files of the
    // zip writer beside it. Nothing while a backup is written there.
    static void removeUnfinishedBackups();

    // ".BackupFolder" in the application folder, made when missing.
    static QString backupFolder();
    // The zip of the current identifier ("default" without one); empty when
    // the identifier is not a plain file name.
    QString backupZipPath() const;
    // The entries of "list.xml" whose zip exists, with the zip's date.
    static QList<BackupProjectItem> backupProjectList();
    static bool saveBackupProjectList(const QList<BackupProjectItem> &items);

    QString projectFolder() const { return field(&AutoSaveProject::m_projectFolder); }
    void setProjectFolder(const QString &folder) { setField(&AutoSaveProject::m_projectFolder, folder); }
    QString identifier() const { return field(&AutoSaveProject::m_identifier); }
    void setIdentifier(const QString &identifier) { setField(&AutoSaveProject::m_identifier, identifier); }
    QString title() const { return field(&AutoSaveProject::m_title); }
    void setTitle(const QString &title) { setField(&AutoSaveProject::m_title, title); }
    QString pdfFile() const { return field(&AutoSaveProject::m_pdfFile); }
    void setPdfFile(const QString &pdfFile) { setField(&AutoSaveProject::m_pdfFile, pdfFile); }
    // The time text of the last backup asked for.
    QString taskID() const { return field(&AutoSaveProject::m_taskID); }

private:
    QString field(QString AutoSaveProject::*member) const;
    void setField(QString AutoSaveProject::*member, const QString &value);
    // The zip path of an identifier, or empty when it is not a plain name.
    static QString zipPathOf(const QString &identifier);
    // The identifier the zip is named by.
    QString identifierLocked() const;
    void onBackupFinished(const BackupOper &operation);
    // Puts the item at the head of the list and drops the oldest beyond maxBackups with their zips.
    static void recordBackup(const BackupProjectItem &item);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_idle;
    QString m_projectFolder;
    QString m_identifier;
    QString m_title;
    QString m_pdfFile;
    QString m_taskID;
    // What the current backup records when it completes.
    BackupProjectItem m_pendingItem;
    std::shared_ptr<BackupOper> m_backupOper;
    int m_status = 0;
    // Last: destroyed first, so a running backup ends while the rest still exists.
    OperationQueue m_queue;
};
