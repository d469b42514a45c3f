#pragma once

#include <QString>

#include <optional>

// Scene packages as files and folders: a scene's name, the import of a
// ".scp"/".zip" archive into the user's scenes, the export of a package
// folder as an archive and the installation of a made scene. A scene's name
// becomes a folder name, so it must be one plain name.
class ScenePackage
{
public:
    // The message and the reason for a name a scene cannot take.
    struct Refusal
    {
        QString message;
        QString reason;
    };

    // The user's scenes folder.
    static QString userScenesFolder();
    // Why `name` cannot name a user scene: empty, "None", not one plain name,
    // hidden (a leading "."), or the name of a shipped scene (exact case).
    static std::optional<Refusal> refusalOfName(const QString &name);

    // Unpacks the archive into the folder named after it in `scenesFolder`
    // (replacing that folder) through the confined extraction. The scene's
    // name is the archive's name, or the name of the folder inside that
    // holds "Meta.xml". Nothing (and `refusal` filled) for a refused name or
    // an archive that does not unpack, holds no scene or a "Meta.xml" that
    // does not read (broken, or beyond the bounds for outside input).
    static std::optional<QString> importArchive(const QString &archivePath, const QString &scenesFolder,
                                                Refusal *refusal = nullptr);
    // Zips the package folder's contents (at the archive's top) to `archivePath`.
    static bool exportArchive(const QString &packageFolder, const QString &archivePath);
    // Makes the folder `name` in `scenesFolder` anew and copies the work
    // folder's contents (no hidden entries) into it; its path, or nothing for
    // a refused name or an unreadable "Meta.xml".
    static std::optional<QString> install(const QString &workFolder, const QString &scenesFolder, const QString &name,
                                          Refusal *refusal = nullptr);
};
