/*
 * Works out folders from the environment, the executable's place and Qt's standard locations. The
 * resource lookups go through resourcesFolder(), which takes the forced folder or searches around
 * the executable, and the tools folder is sought there first. Nothing is cached, so each call
 * looks at the environment and the disk again. Only privateTempBase() asks for a folder to be made
 * ready.
 */
#include "AppPaths.h"

#include "TempFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
constexpr auto kAppName = "Sorvane Studio ";

// Either of the two folders is enough.
bool hasResources(const QString &folder)
{
    return QFileInfo(folder + QStringLiteral("/dataFiles")).isDir()
           || QFileInfo(folder + QStringLiteral("/AppFiles")).isDir();
}
} // namespace

QString AppPaths::appName()
{
    return QString::fromLatin1(kAppName);
}

QString AppPaths::appFolderName()
{
    // Each blank is replaced, the trailing one included, so the folder name ends in an underscore.
    // Changing the name moves the user's application folder.
    return appName().replace(QLatin1Char(' '), QLatin1Char('_'));
}

QString AppPaths::version()
{
    return QStringLiteral(SV_VERSION);
}

QString AppPaths::resourcesFolder()
{
    const QString forced = qEnvironmentVariable("SORVANE_RESOURCE_DIR");
    // A forced folder is taken without checking that it holds resources; a variable set to nothing
    // counts as unset.
    if (!forced.isEmpty())
        return QDir::cleanPath(forced);
    return resourcesFolderFor(QCoreApplication::applicationDirPath());
}

QString AppPaths::resourcesFolderFor(const QString &executableFolder)
{
    // The program sits beside its resources; our tools sit one level lower, in
    // "lib" (build tree) or "lib/sorvanestudio" (installed).
    const QString candidates[] = {
        executableFolder,
        executableFolder + QStringLiteral("/../share/sorvanestudio"),
        executableFolder + QStringLiteral("/.."),
        executableFolder + QStringLiteral("/../../share/sorvanestudio"),
    };
    // The order matters, as the first match wins. For a program in "/usr/bin" the second candidate
    // lies below "/usr/share"; a tool in a folder of its own below "/usr/lib" reaches the same
    // place by the fourth.
    for (const QString &candidate : candidates) {
        if (hasResources(candidate))
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(executableFolder);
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
        if (TempFolders::ensurePrivateFolder(path))
            return path;
    }
    // Also reached when the runtime folder exists but its subfolder is refused. The user id keeps
    // the folders of several users apart in the shared temporary folder.
    const QString path = QDir::tempPath() + QStringLiteral("/sorvane-") + QString::number(::getuid());
    if (TempFolders::ensurePrivateFolder(path))
        return path;
    return QString();
}
