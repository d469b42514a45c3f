#pragma once

#include <QString>

#include <functional>

// Gathers the first failed write below one folder, whichever thread made it.
// The file primitives (AtomicFile, WorkFile, FileCopy) report every failure
// here, so a run that writes many files from many threads ends on the first
// one (a full disk, a read-only mount, a file in the way) with the file and
// the system's reason, instead of going on and leaving holes.
class WriteFailureWatch
{
public:
    // Watches writes below `folder`. Texts name the files below `shownAs`
    // instead (a book staged in a work folder is named where it will land).
    // `onFirstFailure` runs once, on the failing thread, while the watch is
    // held: it must not write files itself.
    WriteFailureWatch(const QString &folder, const QString &shownAs, std::function<void()> onFirstFailure = {});
    ~WriteFailureWatch();
    WriteFailureWatch(const WriteFailureWatch &) = delete;
    WriteFailureWatch &operator=(const WriteFailureWatch &) = delete;

    bool failed() const;
    // "cannot write "<file>": <reason>", or empty when nothing failed.
    QString failureText() const;

    // Called by the file primitives: writing `path` failed for `reason`.
    // Writes outside every watched folder are the caller's own business.
    static void report(const QString &path, const QString &reason);
    // Same, with the reason of a system error number.
    static void reportError(const QString &path, int errorNumber);

private:
    const QString m_folder;
    const QString m_shownAs;
    const std::function<void()> m_onFirstFailure;
    QString m_failureText; // guarded by the registry's mutex
};
