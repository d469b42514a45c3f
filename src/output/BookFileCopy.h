#pragma once

#include <QString>

// File copies into a book folder. Whatever lands in a book may be uploaded,
// so only regular files are copied (a link or device could pull in data from
// anywhere), and a name that comes from settings must stay one plain file
// name inside its folder; a refused name is skipped with a log line.
class BookFileCopy
{
public:
    // `folder` + "/" + `name` when `name` is one plain path component; empty
    // (and logged, naming `what`) when it would leave the folder.
    static QString targetIn(const QString &folder, const QString &name, const QString &what);
    // Puts a copy of `source` in place of `target` in one step; false when the
    // source is not a regular file or the copy failed (the target is then
    // left alone).
    static bool replaceFile(const QString &source, const QString &target);
    // For files the program keeps in its work folders (page images):
    // `target` (removed first) becomes a second name of `source` on the same
    // file system, so the data is not written twice, where `target` lies in
    // the program's own temporary folders (a preview, a backup). In the user's
    // folders only a work file that nothing else names (a page just made)
    // becomes one; any other file is copied, so that no two of the user's
    // books ever share a file through the program.
    static bool linkOrCopy(const QString &source, const QString &target);
    // `target` (removed first) becomes a second name of `source`, a file of
    // the same book with the bytes `target` needs, so the book holds them
    // once; a copy where the file system has no such names.
    static bool linkInBook(const QString &source, const QString &target);
    // Whether two regular files hold the same bytes (two names of one file do).
    static bool haveSameBytes(const QString &first, const QString &second);
    // Copies `source` to `target` unless something is there already.
    static bool copyIfMissing(const QString &source, const QString &target);
    // Makes `path` and its parents; true when it is a folder afterwards.
    static bool ensureFolder(const QString &path);
    // Whether two texts name the same file.
    static bool isSamePath(const QString &first, const QString &second);
    // Whether `path` lies in a temporary folder (a preview book lives there).
    static bool liesInTemporaryFolder(const QString &path);
};
