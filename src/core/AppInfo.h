#pragma once

#include <QString>

// The process's own temporary work folder, a unique "temp.XXXXXX" inside the
// temporary work root (WorkingFolders), and the application folder. Made on
// first use, lives until the process ends; the work folder goes with the
// temporary areas at quit (WorkingFolders::clearTemporaryFolders). All members
// may be called from any thread.
class AppInfo
{
public:
    static AppInfo &shareInstance();
    AppInfo(const AppInfo &) = delete;
    AppInfo &operator=(const AppInfo &) = delete;

    // Empty when no private temporary folder could be made.
    QString appWorkdTmpFolder() const;
    // The work folder joined with `relativePath`, made when missing. Empty when
    // the path is absolute or leads out of the work folder.
    QString tmpFolderForPath(const QString &relativePath) const;
    // The application folder (not made here).
    QString userAppFolderPath() const;

private:
    AppInfo();

    const QString m_workFolder;
};
