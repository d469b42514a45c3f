/*
 * Keeps a process-wide list of the live watches and gives each reported write failure to the first
 * one, in order of construction, whose folder holds the path. One mutex guards both the list and
 * the failure texts, so writing threads may report while another asks failed().
 */
#include "WriteFailureWatch.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <mutex>
#include <vector>

namespace {
std::mutex &registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<WriteFailureWatch *> &registry()
{
    static std::vector<WriteFailureWatch *> watches;
    return watches;
}

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}
} // namespace

WriteFailureWatch::WriteFailureWatch(const QString &folder, const QString &shownAs,
                                     std::function<void()> onFirstFailure)
    : m_folder(cleanAbsolute(folder))
    , m_shownAs(QDir::cleanPath(shownAs))
    , m_onFirstFailure(std::move(onFirstFailure))
{
    std::lock_guard lock(registryMutex());
    registry().push_back(this);
}

WriteFailureWatch::~WriteFailureWatch()
{
    std::lock_guard lock(registryMutex());
    auto &watches = registry();
    watches.erase(std::remove(watches.begin(), watches.end(), this), watches.end());
}

bool WriteFailureWatch::failed() const
{
    return !failureText().isEmpty();
}

QString WriteFailureWatch::failureText() const
{
    std::lock_guard lock(registryMutex());
    return m_failureText;
}

void WriteFailureWatch::report(const QString &path, const QString &reason)
{
    const QString file = cleanAbsolute(path);
    std::lock_guard lock(registryMutex());
    for (WriteFailureWatch *watch : registry()) {
        // The added "/" keeps siblings out: a watch on "/w/book" takes "/w/book/a" but not
        // "/w/book2/a".
        if (!file.startsWith(watch->m_folder + QLatin1Char('/')) && file != watch->m_folder)
            continue;
        if (!watch->m_failureText.isEmpty())
            return;
        // With the folder "/w/tmp" shown as "/b", the file "/w/tmp/a.png" is named "/b/a.png".
        const QString shown = watch->m_shownAs + file.mid(watch->m_folder.size());
        watch->m_failureText = QStringLiteral("cannot write \"%1\": %2").arg(shown, reason);
        // Runs with the registry's mutex held, and that mutex is not recursive: a callback that
        // asks failed() or failureText() would deadlock.
        if (watch->m_onFirstFailure)
            watch->m_onFirstFailure();
        return;
    }
}

void WriteFailureWatch::reportError(const QString &path, int errorNumber)
{
    report(path, qt_error_string(errorNumber));
}
