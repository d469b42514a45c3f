#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Points the program's resources ("AppFiles/", "dataFiles/") at another folder
// while it lives, so a test can see what an empty or a crafted installation gives.
class ResourceFolderOverride
{
public:
    explicit ResourceFolderOverride(const QString &folder)
        : m_previous(qgetenv(kVariable))
    {
        qputenv(kVariable, folder.toLocal8Bit());
    }
    ~ResourceFolderOverride() { qputenv(kVariable, m_previous); }
    ResourceFolderOverride(const ResourceFolderOverride &) = delete;
    ResourceFolderOverride &operator=(const ResourceFolderOverride &) = delete;

private:
    static constexpr const char *kVariable = "SORVANE_RESOURCE_DIR";
    const QByteArray m_previous;
};
