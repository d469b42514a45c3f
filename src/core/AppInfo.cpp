/*
 * Hands out one work folder, picked when the singleton is first asked for, and makes subfolders in
 * it on request.
 */
#include "core/AppInfo.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>

AppInfo::AppInfo() : m_workFolder(AppUtility::forceTmpDiractory(AppPaths::appFolderName())) {}

AppInfo &AppInfo::shareInstance()
{
    static AppInfo instance;
    return instance;
}

QString AppInfo::appWorkdTmpFolder() const
{
    return m_workFolder;
}

QString AppInfo::tmpFolderForPath(const QString &relativePath) const
{
    // Cleaning first folds inner steps up: "a/../b" becomes "b" and is accepted, "a/../../b"
    // becomes "../b" and is refused.
    const QString relative = QDir::cleanPath(relativePath);
    if (m_workFolder.isEmpty() || QDir::isAbsolutePath(relative) || relative == QLatin1String("..")
        || relative.startsWith(QLatin1String("../")))
        return QString();
    const QString path = QDir::cleanPath(m_workFolder + QLatin1Char('/') + relative);
    return QDir().mkpath(path) ? path : QString();
}

QString AppInfo::userAppFolderPath() const
{
    return AppPaths::userAppFolderPath();
}
