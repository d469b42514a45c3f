#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// The main window's saved layout, kept between runs in two files of a folder
// (the application folder in the program): ".toolbar", the layout as a
// property-list dictionary, and ".tbVer", the layout version "2" encoded
// through the security library. A layout is used only beside a version record
// that decodes to 2 or more; any other ".toolbar" is from an older layout and
// is deleted, so the window starts with its built-in layout instead.
class ToolbarConfigurationFile
{
public:
    static constexpr int currentVersion = 2;

    explicit ToolbarConfigurationFile(const QString &folder);
    // The files in the application folder (made when missing).
    static ToolbarConfigurationFile inApplicationFolder();

    QString configurationPath() const;
    QString versionPath() const;

    // Writes the version record (when the security library can encode it)
    // and then the layout, each atomically; false when the layout could not
    // be written.
    bool save(const QVariantMap &configuration) const;
    // The saved layout; nothing when there is none or it may not be used
    // (then ".toolbar" is deleted).
    std::optional<QVariantMap> restore() const;

private:
    bool versionAccepted() const;

    const QString m_folder;
};
