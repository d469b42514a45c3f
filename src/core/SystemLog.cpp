/*
 * Writes errors, warnings and notices to syslog, the first two wrapped in a localised text. The
 * three log functions meet in writeLine, which also hands the line to the test recorder, a global
 * guarded by a mutex.
 */
#include "core/SystemLog.h"

#include "core/AppStrings.h"

#include <mutex>

#include <syslog.h>

namespace {
std::mutex recorderMutex;
std::function<void(const QString &)> recorder;

QString filled(const QString &key, const QString &message)
{
    QString text = loadAppString(key, key);
    const QString value = message.isNull() ? QStringLiteral("nil") : message;
    const qsizetype at = text.indexOf(QLatin1String("%@"));
    // Only the first "%@" is filled. A translation that lacks it gets the message appended, so the
    // message is not lost.
    return at < 0 ? text + value : text.replace(at, 2, value);
}

void writeLine(int priority, const QString &line)
{
    // The text is never the format: a "%" in a message stays a "%".
    syslog(priority, "%s", line.toUtf8().constData());
    // The lock is held while the recorder runs, and the mutex is not recursive: a recorder must
    // neither log nor call setTestRecorder itself.
    std::lock_guard lock(recorderMutex);
    if (recorder)
        recorder(line);
}
} // namespace

QString SystemLog::errorText(const QString &message)
{
    return filled(QStringLiteral("Error:%@"), message);
}

QString SystemLog::warningText(const QString &message)
{
    return filled(QStringLiteral("Warning:%@"), message);
}

void SystemLog::setTestRecorder(std::function<void(const QString &line)> lineRecorder)
{
    std::lock_guard lock(recorderMutex);
    recorder = std::move(lineRecorder);
}

void logError(const QString &message)
{
    writeLine(LOG_ERR, SystemLog::errorText(message));
}

void logWarn(const QString &message)
{
    writeLine(LOG_WARNING, SystemLog::warningText(message));
}

void logNotice(const QString &message)
{
    writeLine(LOG_NOTICE, message);
}
