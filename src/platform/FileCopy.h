#pragma once

#include <QString>

// Copies one file's bytes with every step checked (open, each write, close),
// so a full disk is a failure, never a short file. Failures on the target's
// side go to WriteFailureWatch with the system's reason; a target that is
// there already is not one of them (the copy just does not happen).
class FileCopy
{
public:
    // Copies `source` to `target`, which must not exist yet, with the
    // source's permission bits. On failure nothing is left at `target`;
    // `reason` (when given) says why.
    static bool copy(const QString &source, const QString &target, QString *reason = nullptr);
};
