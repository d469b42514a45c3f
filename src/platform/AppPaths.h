#pragma once

#include <QString>

// Where the program finds its shipped resources and tools, and where it keeps
// per-user data. Every other class asks here instead of building paths itself.
class AppPaths
{
public:
    // The product name shown to users and used, blanks turned into "_", for folder names.
    static QString appName();
    static QString appFolderName();
    static QString version();

    // The folder holding "AppFiles/" and "dataFiles/" (SORVANE_RESOURCE_DIR overrides).
    static QString resourcesFolder();
    // The resources folder for a program in `executableFolder`: that folder, its
    // "../share/sorvanestudio", its parent (a tool in the build tree's "lib"),
    // or "../../share/sorvanestudio" (an installed tool), the first holding
    // resources; else the folder itself.
    static QString resourcesFolderFor(const QString &executableFolder);
    // Path of a shipped resource below resourcesFolder().
    static QString resourcePath(const QString &relative);
    // The folder of our command-line tools ("lib" beside the resources).
    static QString toolsFolder();

    // The per-user data root (the XDG data folder).
    static QString applicationSupportFolder();
    // "<data>/Tamberlo/<appFolderName>": the per-user application folder, not created here.
    static QString userAppFolderPath();
    static QString documentsFolder();

    // The one private temporary base of the whole program: $XDG_RUNTIME_DIR/sorvane,
    // or a per-user folder under the temp dir; mode 0700 and owned by us.
    // Empty when no safe folder can be had.
    static QString privateTempBase();
};
