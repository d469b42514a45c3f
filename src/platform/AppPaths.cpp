#include "AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr auto kAppName = "Sorvane Studio ";

bool hasResources(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/dataFiles")).isDir()
           || QFileInfo(folder + QStringLiteral("/AppFiles")).isDir();
}

// Makes (or accepts) a folder that only we can enter; refuses one that another
// user owns or that others can reach, and a symlink in its place.
bool ensurePrivateFolder(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return false;
    if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return false;
    return true;
}
} // namespace

QString AppPaths::appName()
{
    return QString::fromLatin1(kAppName);
}

QString AppPaths::appFolderName()
{
    return appName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString AppPaths::version()
{
    return QStringLiteral(SV_VERSION);
}

QString AppPaths::resourcesFolder()
{
    const QString forced = qEnvironmentVariable("SORVANE_RESOURCE_DIR");
    if (!forced.isEmpty())
        return QDir::cleanPath(forced);
    const QString exeDir = QCoreApplication::applicationDirPath();
    if (hasResources(exeDir))
        return exeDir;
    const QString installed = QDir::cleanPath(exeDir + QStringLiteral("/../share/sorvanestudio"));
    if (hasResources(installed))
        return installed;
    return exeDir;
}

QString AppPaths::resourcePath(const QString &relative)
{
    return QDir::cleanPath(resourcesFolder() + QLatin1Char('/') + relative);
}

QString AppPaths::toolsFolder()
{
    const QString beside = resourcesFolder() + QStringLiteral("/lib");
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib/sorvanestudio"));
}

QString AppPaths::applicationSupportFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString AppPaths::userAppFolderPath()
{
    return applicationSupportFolder() + QStringLiteral("/Tamberlo/") + appFolderName();
}

QString AppPaths::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppPaths::privateTempBase()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        const QString path = runtime + QStringLiteral("/sorvane");
        if (ensurePrivateFolder(path))
            return path;
    }
    const QString path = QDir::tempPath() + QStringLiteral("/sorvane-") + QString::number(::getuid());
    if (ensurePrivateFolder(path))
        return path;
    return QString();
}
