#pragma once

#include <QString>

#include <functional>

// Lines for the system log (syslog): errors and warnings that belong to the
// machine's log rather than the program's own (AppLog). Nothing goes to "Log.txt".
class SystemLog
{
public:
    // The localised "Error:%@" / "Warning:%@" filled with the message; a null
    // message reads "nil".
    static QString errorText(const QString &message);
    static QString warningText(const QString &message);

    // Test hook: `recorder` also receives every line written, from the
    // writing thread; an empty function ends the recording.
    static void setTestRecorder(std::function<void(const QString &line)> recorder);
};

// One error line in the system log.
void logError(const QString &message);
// One warning line in the system log.
void logWarn(const QString &message);
// One line in the system log, the message as it stands.
void logNotice(const QString &message);
