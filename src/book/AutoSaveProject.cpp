/*
 * Turns a request for a backup into one queued operation, then swaps its finished zip in and
 * rewrites the list. backup() notes the request under the mutex and hands it to the queue; the
 * operation calls onBackupFinished on its own thread, which checks it against the newest request
 * to decide whether the result counts. That handler also clears the busy status and wakes
 * waitUntilIdle. The static list functions take no lock, so the handler can call them while it
 * holds the mutex.
 */
#include "book/AutoSaveProject.h"

#include "book/BackupOper.h"
#include "book/PlainName.h"
#include "book/ProjectListFile.h"
#include "core/AppUtility.h"
#include "core/WorkingFolders.h"
#include "platform/FolderLock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>

namespace {
const QString kId = QStringLiteral("id");
const QString kTitle = QStringLiteral("title");
const QString kInput = QStringLiteral("input");
const QString kPartSuffix = QStringLiteral(".part");

QString currentTimeText()
{
    return QString::asprintf("%f", static_cast<double>(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
}

// Replaces `target` with `source` in one step.
bool replaceFile(const QString &source, const QString &target)
{
    return std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0;
}
} // namespace

AutoSaveProject &AutoSaveProject::shareInstance()
{
    static AutoSaveProject instance;
    return instance;
}

AutoSaveProject::AutoSaveProject()
{
    m_queue.setMaxConcurrentOperationCount(1);
}

AutoSaveProject::~AutoSaveProject()
{
    m_queue.waitUntilAllOperationsAreFinished();
}

QString AutoSaveProject::newBackupIdentifier()
{
    return AppUtility::MD5StringOfString(currentTimeText()).toUpper();
}

QString AutoSaveProject::backupFolder()
{
    const QString folder = WorkingFolders::applicationFolder() + QStringLiteral("/.BackupFolder");
    QDir().mkpath(folder);
    return folder;
}

QString AutoSaveProject::zipPathOf(const QString &identifier)
{
    // The identifier becomes a file name, so one that is not plain gets no path and backup()
    // refuses it.
    if (!PlainName::isPlain(identifier))
        return QString();
    return backupFolder() + QLatin1Char('/') + identifier + QStringLiteral(".zip");
}

// The caller holds m_mutex, which is not recursive, so locking here would deadlock.
QString AutoSaveProject::identifierLocked() const
{
    return m_identifier.isEmpty() ? QStringLiteral("default") : m_identifier;
}

QString AutoSaveProject::backupZipPath() const
{
    std::lock_guard lock(m_mutex);
    return zipPathOf(identifierLocked());
}

bool AutoSaveProject::backup()
{
    std::lock_guard lock(m_mutex);
    const QString identifier = identifierLocked();
    const QString zipPath = zipPathOf(identifier);
    if (zipPath.isEmpty())
        return false;
    m_status = busyStatus;
    // Drops what still waits; a backup already running goes on and its zip is discarded in
    // onBackupFinished.
    m_queue.cancelAllOperations();
    m_taskID = currentTimeText();
    // A copy, so setters called during the backup do not change its list entry. The date stays
    // empty because backupProjectList reads it from the zip.
    m_pendingItem = {identifier, m_title, m_pdfFile, QString()};
    m_backupOper = std::make_shared<BackupOper>(m_projectFolder, zipPath + kPartSuffix, m_taskID,
                                                [this](const BackupOper &operation) { onBackupFinished(operation); });
    return m_queue.addOperation(m_backupOper);
}

void AutoSaveProject::onBackupFinished(const BackupOper &operation)
{
    std::lock_guard lock(m_mutex);
    const QString part = operation.saveFile();
    const QString zipPath = part.chopped(kPartSuffix.size());
    const bool current = &operation == m_backupOper.get();
    // The zip is put in place before it is listed, since backupProjectList skips entries without a
    // zip.
    if (current && (operation.result() & BackupOper::ZipWritten) && replaceFile(part, zipPath))
        recordBackup(m_pendingItem);
    // After a successful swap nothing has this name any more. A next backup of the same project
    // reuses the name, but the queue starts it only after this one ends.
    QFile::remove(part);
    if (current) {
        m_status = 0;
        m_idle.notify_all();
    }
}

void AutoSaveProject::recordBackup(const BackupProjectItem &item)
{
    QList<BackupProjectItem> items = backupProjectList();
    // An entry of the same project is taken out first, so a repeated backup moves up instead of
    // costing another project its place.
    items.removeIf([&](const BackupProjectItem &entry) { return entry.identifier == item.identifier; });
    items.prepend(item);
    // With ten other projects listed the new one makes eleven, and the oldest goes with its zip.
    while (items.size() > maxBackups)
        QFile::remove(zipPathOf(items.takeLast().identifier));
    saveBackupProjectList(items);
}

QList<BackupProjectItem> AutoSaveProject::backupProjectList()
{
    QList<BackupProjectItem> items;
    for (const ProjectListFile::Entry &entry : ProjectListFile::read(backupFolder() + QStringLiteral("/list.xml"))) {
        const QFileInfo zip(zipPathOf(entry.value(kId)));
        if (zip.filePath().isEmpty() || !zip.isFile())
            continue;
        items.append({entry.value(kId), entry.value(kTitle), entry.value(kInput),
                      zip.lastModified().toString(QStringLiteral("yyyy/MM/dd HH:mm:ss"))});
    }
    return items;
}

bool AutoSaveProject::saveBackupProjectList(const QList<BackupProjectItem> &items)
{
    QList<ProjectListFile::Entry> entries;
    for (const BackupProjectItem &item : items)
        entries.append({{kId, item.identifier}, {kTitle, item.title}, {kInput, item.pdfFile}});
    return ProjectListFile::write(backupFolder() + QStringLiteral("/list.xml"), {kId, kTitle, kInput}, entries);
}

int AutoSaveProject::result() const
{
    std::lock_guard lock(m_mutex);
    return m_backupOper ? m_backupOper->result() : 0;
}

int AutoSaveProject::status() const
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

void AutoSaveProject::abortRunning()
{
    std::lock_guard lock(m_mutex);
    if (m_backupOper)
        m_backupOper->abort();
}

void AutoSaveProject::removeUnfinishedBackups()
{
    const QString folder = backupFolder();
    // A backup holds this same lock while it zips, so part files found under it belong to no
    // running backup.
    const FolderLock noBackupWritten(folder);
    if (!noBackupWritten.isHeld())
        return;
    // The zip writer's temporary files are named after the part file and six characters more.
    static const QRegularExpression unfinished(QStringLiteral("^(.+)\\.zip\\.part(\\.[A-Za-z0-9]{6})?$"));
    const QDir dir(folder);
    for (const QFileInfo &file : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        // Both "ab.zip.part" and "ab.zip.part.X1y2Z3" match with "ab" captured; the finished
        // "ab.zip" does not.
        const QRegularExpressionMatch match = unfinished.match(file.fileName());
        if (match.hasMatch() && PlainName::isPlain(match.captured(1)) && !file.isSymLink())
            QFile::remove(file.filePath());
    }
}

bool AutoSaveProject::waitUntilIdle(int timeoutMs) const
{
    std::unique_lock lock(m_mutex);
    // Waiting releases m_mutex, which onBackupFinished needs to clear the status. A backup asked
    // for meanwhile keeps the wait going.
    return m_idle.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_status == 0; });
}

QString AutoSaveProject::field(QString AutoSaveProject::*member) const
{
    std::lock_guard lock(m_mutex);
    return this->*member;
}

void AutoSaveProject::setField(QString AutoSaveProject::*member, const QString &value)
{
    std::lock_guard lock(m_mutex);
    this->*member = value;
}
