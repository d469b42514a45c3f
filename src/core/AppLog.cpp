#include "core/AppLog.h"

#include "platform/AppPaths.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <mutex>

namespace {
std::mutex logMutex;

QString backupBaseName()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"));
}
} // namespace

QString AppLog::orderId()
{
    return QStringLiteral("SVS-LNX");
}

AppLog::AppLog(const QString &folder) : m_folder(folder) {}

AppLog &AppLog::shared()
{
    static AppLog log(AppPaths::userAppFolderPath());
    return log;
}

QString AppLog::logFilePath()
{
    return shared().filePath();
}

QString AppLog::filePath() const
{
    return m_folder + QStringLiteral("/Log.txt");
}

QString AppLog::backupFolderPath() const
{
    return m_folder + QStringLiteral("/backupLog");
}

void AppLog::save(const QString &message) const
{
    std::lock_guard lock(logMutex);
    QDir().mkpath(m_folder);
    if (QFileInfo(filePath()).size() > rotationSize)
        rotate();
    // Appending (O_APPEND) keeps lines of other instances of the program too.
    QFile file(filePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || message.isNull())
        return;
    const QString line = QStringLiteral("%1{%2}:%3")
                             .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                  orderId(), message);
    file.write((file.size() > 0 ? QStringLiteral("\n") + line : line).toUtf8());
}

bool AppLog::rotate() const
{
    const QString folder = backupFolderPath();
    QDir().mkpath(folder);
    // Two moves within one second must not overwrite each other; "_<n>" sorts
    // after the plain name, so the order by name stays the order in time.
    const QString base = backupBaseName();
    QString backup = QStringLiteral("%1/%2.txt").arg(folder, base);
    for (int n = 1; QFileInfo::exists(backup); ++n)
        backup = QStringLiteral("%1/%2_%3.txt").arg(folder, base).arg(n);
    // Moving, not copying and removing: a failed move leaves the log in place.
    if (!QFile::rename(filePath(), backup))
        return false;
    removeOldestBackup();
    return true;
}

void AppLog::removeOldestBackup() const
{
    QStringList backups;
    QDirIterator it(backupFolderPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).suffix().toUpper() == QLatin1String("TXT"))
            backups.append(path);
    }
    if (backups.size() <= maxBackups)
        return;
    // The names are times, so the first in order is the oldest.
    const auto oldest = std::min_element(backups.begin(), backups.end(), [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    QFile::remove(*oldest);
}

void logSave(const QString &message)
{
    AppLog::shared().save(message);
}
