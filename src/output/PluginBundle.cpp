/*
 * Lists the installed widget bundles and carries a widget's settings between its working folder,
 * the editor process and the book's XML. The bundle's name ties these together: it is looked up in
 * the list, names the working folder and yields the movie path in the XML. Placement data is taken
 * from the working folder first and from the bundle's defaults otherwise, while the output copy
 * draws on the working folder alone.
 */
#include "output/PluginBundle.h"

#include "core/AppLanguage.h"

#include "core/AppUtility.h"
#include "platform/AppPaths.h"

#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <memory>

namespace {

const QString kSettingsFile = QStringLiteral("settings.dat");

QString defaultSettingsFile(const QString &bundlePath)
{
    return bundlePath + QStringLiteral("/Contents/Resources/data/defaultsettings.dat");
}

} // namespace

QList<PluginBundle> PluginBundle::pluginBundlesInFolder(const QString &extraFolder)
{
    // The order of the roots is the order of the list, so of two bundles with the same name the
    // shipped one stands before the user's, and that one before the extra folder's.
    QStringList roots{QDir::cleanPath(AppPaths::resourcePath(QStringLiteral("dataFiles/Plugin"))),
                      QDir::cleanPath(AppUtility::userAppResourcePath(QStringLiteral("Plugin")))};
    if (!extraFolder.isEmpty() && QFileInfo(extraFolder).isDir())
        roots << extraFolder;
    QList<PluginBundle> list;
    for (const QString &root : roots) {
        for (const QString &folder : AppUtility::subFolderOfFolder(root)) {
            if (!isPluginBundle(folder))
                continue;
            PluginBundle bundle;
            bundle.setFromBundlePath(folder);
            list << bundle;
        }
    }
    PluginBundle none;
    none.setAsNoneItem();
    // Index 0 has to stay the "none" entry, because saveSettingsFromPlugInXML() treats it as "no
    // plug-in".
    list.prepend(none);
    return list;
}

bool PluginBundle::isPluginBundle(const QString &path)
{
    const QFileInfo info(path);
    // The suffix is compared in upper case, so "Clock.Bundle" passes too; both sub-folders must
    // exist, so the name alone is not enough.
    return info.suffix().toUpper() == QLatin1String("BUNDLE")
        && QFileInfo(path + QStringLiteral("/Contents/Resources/data")).isDir()
        && QFileInfo(path + QStringLiteral("/Contents/Resources/html")).isDir();
}

QString PluginBundle::pluginSaveFolder()
{
    return AppUtility::userAppResourcePath(QStringLiteral("Plugin/Save"));
}

QString PluginBundle::settingsEditorPath()
{
    return AppPaths::toolsFolder() + QStringLiteral("/Wendmark");
}

int PluginBundle::pluginIndexIn(const QList<PluginBundle> &list, const QString &name)
{
    // The lookup works on a list of the base type, so the entries are copied into one; their order
    // is unchanged, which makes the index valid for `list` as well.
    return getBackgroundIndex(QList<BackgroundItem>(list.cbegin(), list.cend()), name);
}

bool PluginBundle::copyPluginFolder(const QString &source, const QString &destination)
{
    if (!QFileInfo(source).isDir())
        return false;
    AppUtility::copyFromPath(source, destination, false);
    return true;
}

QString PluginBundle::saveSettingsFromPlugInXML(const QDomElement &element)
{
    const QDomElement swf = element.firstChildElement(QStringLiteral("Swf"));
    if (swf.isNull())
        return QString();
    // "files/plugin/Clock1.swf" gives "Clock".
    const QString name = PluginPlacement::pluginNameOfSwfPath(swf.text());
    const QList<PluginBundle> list = pluginBundlesInFolder();
    // Only an installed plug-in's name reaches a path here.
    const int index = pluginIndexIn(list, name);
    // Turns away both -1 (not installed) and 0 (the "none" entry).
    if (index <= 0)
        return QString();
    const QString folder = list.at(index).workingFolder();
    QDir().mkpath(folder);
    if (!PluginPlacement::fromPlugInElement(element).writeSettingsFile(folder + QLatin1Char('/') + kSettingsFile))
        return QString();
    return name;
}

void PluginBundle::setFromBundlePath(const QString &path)
{
    // "/x/Clock.bundle" gives the name "Clock", which workingFolder() then uses as the folder
    // name.
    setBgName(QFileInfo(path).completeBaseName());
    setBgPath(path);
    setSwfFilePath(QString(""));
    setXmlFilePath(QString(""));
    setShotFilePath(path + QStringLiteral("/Contents/Resources/data/shot.jpg"));
}

QString PluginBundle::workingFolder() const
{
    return pluginSaveFolder() + QLatin1Char('/') + bgName();
}

int PluginBundle::runSettingsEditor(const QString &hostPath, quintptr parentWindow, const EditorWait &wait) const
{
    auto host = std::make_unique<QProcess>();
    host->setProgram(hostPath);
    QStringList arguments{QStringLiteral("--bundle"), bgPath(), QStringLiteral("--workspace"), workingFolder(),
                          QStringLiteral("--language"), AppLanguage::languageCodeOrEnglish()};
    if (parentWindow != 0)
        arguments << QStringLiteral("--parent-window") << QString::number(parentWindow);
    host->setArguments(arguments);
    host->start();
    // 0 stands for a host that did not start, for one that crashed and for one that ended normally
    // with exit code 0; callers cannot tell these apart.
    if (!host->waitForStarted())
        return 0;
    if (wait) {
        wait(*host);
    } else if (host->state() != QProcess::NotRunning) {
        QEventLoop loop;
        QObject::connect(host.get(), &QProcess::finished, &loop, &QEventLoop::quit);
        // The state is tested again once the signal is connected: a host that has already ended
        // sends no further finished signal, and the loop would then never quit.
        if (host->state() != QProcess::NotRunning)
            loop.exec();
    }
    // A caller's `wait` may come back while the host still runs. This call blocks without a time
    // limit until it has ended, so the exit status and code read below are final.
    host->waitForFinished(-1);
    if (host->exitStatus() != QProcess::NormalExit)
        return 0;
    return host->exitCode();
}

std::optional<PluginPlacement> PluginBundle::placement() const
{
    if (bgName().isEmpty() || bgName() == QLatin1String("none"))
        return std::nullopt;
    QString path = workingFolder() + QLatin1Char('/') + kSettingsFile;
    // Settings saved for this user win over the bundle's own; a plug-in without a saved file
    // starts from its defaults.
    if (!QFileInfo::exists(path))
        path = defaultSettingsFile(bgPath());
    if (!QFileInfo::exists(path)) {
        std::fputs("setting data file not found!\n", stdout);
        return std::nullopt;
    }
    return PluginPlacement::fromSettingsFile(path);
}

QDomElement PluginBundle::plugInXMLElement(QDomDocument &document) const
{
    const std::optional<PluginPlacement> current = placement();
    return current ? current->plugInElement(document, bgName()) : QDomElement();
}

bool PluginBundle::copyPluginFilesToFolder(const QString &destination) const
{
    const QString source = workingFolder();
    // Both tests come before the removal below, so a refused call leaves `destination` as it was.
    // With an empty name workingFolder() would mean the save folder itself, and the working
    // folders of all plug-ins would be copied.
    if (bgName().isEmpty() || !QFileInfo(source).isDir())
        return false;
    // Emptied first, so that files of an earlier copy that the working folder no longer has do not
    // remain.
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    AppUtility::copyFromPath(source, destination, false);
    // The editor's own preview files, and the settings the configuration carries.
    QDir(destination + QStringLiteral("/js")).removeRecursively();
    // The list differs from widget to widget on disk; removing a file that is not there does
    // nothing, and the result is not needed.
    for (const char *name : {"index.html", "book.swf", "defaultsettings.dat", "settings.dat"})
        QFile::remove(destination + QLatin1Char('/') + QLatin1String(name));
    return true;
}
