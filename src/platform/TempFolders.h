#pragma once

#include <QString>

// Every unique temporary folder of the program is made here: a fresh
// "temp.XXXXXX" (mkdtemp) inside "<AppPaths::privateTempBase()>/<prefix>".
// Nothing goes under a fixed, shared name in the system temp folder.
class TempFolders
{
public:
    // Makes the new folder (mode 0700) and returns its path; the caller owns
    // and removes it. The prefix is one or more plain folder names joined by
    // "/" (no "..", ".", empty or absolute parts); each is made mode 0700 when
    // missing and refused when it is a link or not ours. Empty on failure.
    // The folder stays locked (flock) while this process lives, however it
    // ends: that is how a later run tells it from an abandoned one.
    static QString makeUnique(const QString &prefix);

    // Removes the unique folders that no living process holds: what runs
    // that were killed or crashed left behind. Folders changed within the
    // last kFreshSeconds are left, as their maker may not have locked them
    // yet. Returns how many were removed.
    static int removeAbandoned();
    // Removes `folder` with what it holds when it is a work folder of ours
    // (a real folder inside the private temporary base); anything else stays.
    static void removeMade(const QString &folder);
    // Removes every unique folder this process made that is still there:
    // at quit, once nothing of the run works in them any more. Another run
    // of the program may go on meanwhile; its folders are not touched.
    static void removeMadeByThisRun();
    static constexpr int kFreshSeconds = 10;

    // Whether `path` lies inside the private temporary base, where only the
    // program's own work files are (not whether it exists).
    static bool holds(const QString &path);

    // Makes `path` (its parent must exist) or accepts it when it is already a
    // folder of ours, not a link, and sets it to mode 0700. False otherwise.
    static bool ensurePrivateFolder(const QString &path);

private:
    static void holdWhileRunning(const QString &folder);
    // The folders made by this process that still exist; those removed
    // since are let go of.
    static QStringList heldFolders();
};
