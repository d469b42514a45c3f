#pragma once

#include <QByteArray>
#include <QString>

// Replaces a file in one step: the data goes to a temporary file beside it,
// which is renamed over the target only once everything was written, so a
// crash or a full disk never leaves a half-written file behind. The data is
// synced to the disk first, except in the program's own temporary folders
// (TempFolders::holds), whose files no run after a crash reads.
class AtomicFile
{
public:
    enum class Access { Default, OwnerOnly };

    // The folder must exist. OwnerOnly gives the file mode 0600
    // before any byte is written. `error`, when given, receives the reason.
    static bool write(const QString &path, const QByteArray &data, Access access = Access::Default,
                      QString *error = nullptr);
};
