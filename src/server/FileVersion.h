#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// A file's size and modification time, which together tell one version of
// it from the next. Read straight from the file system in UTC: turning a time
// into local time takes a process-wide lock that every server thread would
// queue for.
struct FileVersion
{
    qint64 size = 0;
    QDateTime modified;

    // The version of the file at `path`; nothing when it cannot be read.
    static std::optional<FileVersion> of(const QString &path);
};
