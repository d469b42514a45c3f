/*
 * Controls how scenes enter the user's scenes folder. Import and install both test the name and
 * the description; import can read the description only after unpacking, so it deletes the
 * unpacked folder again on a refusal, while install tests both before it touches the target.
 * Reasons travel through refuse into an optional Refusal, and the caller gets no value. Export
 * makes no such tests.
 */
#include "output/ScenePackage.h"

#include "book/PlainName.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "output/FlashScenes.h"
#include "platform/XmlReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {
QString scenePackageText(const QString &english)
{
    return loadAppString(QStringLiteral("ScenesMaker-") + english, english);
}

ScenePackage::Refusal refusal(const QString &reason)
{
    return {scenePackageText(QStringLiteral("Please rename the scene!")), reason};
}

// Lets a caller fill the optional target and leave in a single return statement; a null target
// just drops the reason.
std::nullopt_t refuse(ScenePackage::Refusal *target, const ScenePackage::Refusal &value)
{
    if (target)
        *target = value;
    return std::nullopt;
}

// The folder holding the first "meta.xml" (any case) below `folder`.
QString metaFolderBelow(const QString &folder)
{
    // QDirIterator sorts nothing, so with several matches the one taken depends on the file
    // system.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName().toLower() == QLatin1String("meta.xml"))
            return file.absolutePath();
    }
    return {};
}

// A scene whose description cannot be read (broken, or beyond what is read
// from outside) is not installed: every book written with it would fail.
std::optional<ScenePackage::Refusal> refusalOfMeta(const QString &folder)
{
    // Looks only at files directly in the folder, and at every case variant of the name. A folder
    // with no such file gives no refusal here; importArchive rules that out beforehand through
    // metaFolderBelow.
    QDirIterator it(folder, QDir::Files | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName().toLower() != QLatin1String("meta.xml"))
            continue;
        const XmlReader::Result xml = XmlReader::fromFile(file.absoluteFilePath(), XmlReader::Repair::Never);
        if (!xml.ok())
            return ScenePackage::Refusal{scenePackageText(QStringLiteral("The scene could not be imported.")),
                                         QStringLiteral("%1: %2").arg(file.fileName(), xml.errorText)};
    }
    return std::nullopt;
}
} // namespace

QString ScenePackage::userScenesFolder()
{
    return QDir::cleanPath(AppUtility::userAppResourcePath(QStringLiteral("scenes")));
}

std::optional<ScenePackage::Refusal> ScenePackage::refusalOfName(const QString &name)
{
    if (const QString problem = PlainName::problem(name); !problem.isEmpty())
        return refusal(problem);
    if (name.startsWith(QLatin1Char('.')))
        return refusal(scenePackageText(QStringLiteral("A scene's name cannot begin with \".\".")));
    const QList<FlashScenes> scenes =
        FlashScenes::loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // Only a shipped scene blocks the name. A user scene of the same name passes, and install then
    // replaces it.
    for (const FlashScenes &scene : scenes) {
        if (scene.sceneName() == name && scene.isShipped())
            return refusal(scenePackageText(QStringLiteral("The customize scene will be ignored if its name is already in use!")));
    }
    return std::nullopt;
}

std::optional<QString> ScenePackage::importArchive(const QString &archivePath, const QString &scenesFolder,
                                                   Refusal *refused)
{
    // Only the last suffix is cut: Sea.v2.zip gives Sea.v2.
    QString name = QFileInfo(archivePath).completeBaseName();
    if (const auto problem = refusalOfName(name))
        return refuse(refused, *problem);
    const QString target = scenesFolder + QLatin1Char('/') + name;
    if (!AppUtility::unzipArchive(archivePath, target))
        return refuse(refused, {scenePackageText(QStringLiteral("The scene could not be imported.")),
                                scenePackageText(QStringLiteral("The file is no scene package."))});
    const QString metaFolder = metaFolderBelow(target);
    if (metaFolder.isEmpty()) {
        QDir(target).removeRecursively();
        return refuse(refused, {scenePackageText(QStringLiteral("The scene could not be imported.")),
                                scenePackageText(QStringLiteral("The package holds no \"Meta.xml\"."))});
    }
    if (const auto problem = refusalOfMeta(metaFolder)) {
        QDir(target).removeRecursively();
        return refuse(refused, *problem);
    }
    // A description at the top keeps the archive's name. One in a subfolder gives that folder's
    // name, which has not been tested yet: Sea.zip with Forest/Meta.xml inside unpacks to
    // Sea/Forest and returns Forest.
    if (QDir::cleanPath(metaFolder) != QDir::cleanPath(QFileInfo(target).absoluteFilePath())) {
        name = QFileInfo(metaFolder).fileName();
        if (const auto problem = refusalOfName(name)) {
            QDir(target).removeRecursively();
            return refuse(refused, *problem);
        }
    }
    return name;
}

bool ScenePackage::exportArchive(const QString &packageFolder, const QString &archivePath)
{
    QFile::remove(archivePath);
    return AppUtility::zipDirectoryInProcess(packageFolder, archivePath);
}

std::optional<QString> ScenePackage::install(const QString &workFolder, const QString &scenesFolder,
                                             const QString &name, Refusal *refused)
{
    if (const auto problem = refusalOfName(name))
        return refuse(refused, *problem);
    if (const auto problem = refusalOfMeta(workFolder))
        return refuse(refused, *problem);
    const QString target = scenesFolder + QLatin1Char('/') + name;
    // Removing the old folder first keeps files of an earlier scene from mixing with the new ones.
    // The work folder must not be the target or lie inside it, or it would be deleted before the
    // copy.
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    AppUtility::copyFromPath(workFolder, target, false);
    return target;
}
