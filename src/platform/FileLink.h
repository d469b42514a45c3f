#pragma once

#include <QString>

// A second name for a file that is only read from then on (a hard link): no
// data is written, and either name stays valid when the other goes. Whoever
// changes a file with several names must write a new file and rename it over
// the old name, never write into it. Where two names cannot share a file
// (another file system, links not allowed there) the file is copied.
class FileLink
{
public:
    // `source` must be a regular file (not a link) and `target` must not
    // exist yet. False, with `reason` when given, when neither a link nor a
    // copy could be made; nothing is left at `target` then.
    static bool linkOrCopy(const QString &source, const QString &target, QString *reason = nullptr);
};
