#pragma once

#include <QString>

// The two per-user working areas of the program and what is done to them as a
// whole: the temporary work root inside the private temporary base
// (AppPaths::privateTempBase()) and the application folder. The permission
// keeper (FilePermisionOper) keeps both closed to listing, mode 0300: owner
// write and search only, so files inside are reached by full path alone.
class WorkingFolders
{
public:
    static constexpr unsigned closedMode = 0300;
    // Owner only: the areas are private, opening them never shows them to others.
    static constexpr unsigned openMode = 0700;

    // "<private temporary base>/Sorvane_Studio_"; empty when there is no safe base.
    static QString temporaryWorkRoot();
    // The application folder, made when missing.
    static QString applicationFolder();

    // Sets the permission bits of `path` when it exists and is not a link.
    static bool setFilePermissions(const QString &path, unsigned mode);
    // Closes both areas (closedMode); an area already closed is left alone.
    static void repairFolderPermissions();
    // Removes the temporary areas: "tmpProjectForExe" and "tmpProjectForUpload" in
    // the application folder, and the temporary work root, "pageTemp",
    // "Tamberlo/Cache" and every other work folder ("temp.XXXXXX") in the
    // private temporary base, closed folders included; links are removed,
    // never followed. For the quit of the last run of the program only
    // (RunningInstances::whenAlone): other runs work in these folders.
    // Failures are skipped.
    static void clearTemporaryFolders();
};
