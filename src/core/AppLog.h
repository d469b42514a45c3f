#pragma once

#include <QString>

// The program's log file "Log.txt" in the application folder. Each line is
// "<yyyy-MM-dd HH:mm:ss>{<order id>}:<message>" in local time, UTF-8; a line
// feed goes before every line but the first, so the file never ends in one.
// A file grown past 4 MB is moved into "backupLog" (named after the time of the
// move) and a new one begun; each move then drops the oldest backup when more
// than 30 are there (so never more than 30 unless put there). Callers log nothing
// secret. Writing never fails loudly: a line that cannot be written is lost.
// All members may be called from any thread; every write of the process goes
// through one lock.
class AppLog
{
public:
    static constexpr qint64 rotationSize = 4194304;
    static constexpr int maxBackups = 30;
    // The product tag written into every line.
    static QString orderId();

    // A log in `folder` (made when missing).
    explicit AppLog(const QString &folder);
    // The log in the application folder, behind logSave.
    static AppLog &shared();
    // Where shared() writes.
    static QString logFilePath();

    QString filePath() const;
    QString backupFolderPath() const;

    // Appends one line with `message`. A null message only creates the file
    // and moves it away when it is due.
    void save(const QString &message) const;

private:
    // Moves the full log into the backup folder and drops the oldest backup
    // beyond maxBackups; false when the log could not be moved.
    bool rotate() const;
    void removeOldestBackup() const;

    const QString m_folder;
};

// Appends one line to the application's log (AppLog::shared()).
void logSave(const QString &message);
