#pragma once

#include <QString>
#include <QStringList>

// The files a settings page adds to its widget's working folder (pictures,
// music) and takes out again. Every name it touches stays inside the
// working folder, whatever the page or its data file says.
class PluginFileDesk
{
public:
    explicit PluginFileDesk(const QString &workingFolder);

    // Copies `source` into `subFolder` of the working folder under its own
    // name, replacing a file of that name (the very same file is left as it
    // is); the path relative to the working folder, or empty when nothing
    // could be copied.
    QString adoptFile(const QString &source, const QString &subFolder = QString()) const;
    // Deletes the working folder's file `relative` unless a row still uses
    // it (`inUse`); false when nothing was deleted.
    bool releaseFile(const QString &relative, const QStringList &inUse) const;
    // The absolute path of `relative` when it lies inside the working folder; empty otherwise.
    QString confined(const QString &relative) const;

private:
    QString m_folder;
};
