#pragma once

#include "output/PublishPlugin.h"

#include <QString>
#include <QVariantMap>

// The website-package options the publish dialogs keep between runs, in
// ".pluginSettings.plist" in the application folder: the package's name,
// the embedded book's size and units, the Joomla and Drupal versions, the
// module IDs they propose next and the system last chosen. A package run
// counts its system's module ID up as it starts, so the next Joomla or
// Drupal package gets a module name of its own.
class PluginPackageSettings
{
public:
    static const QString fileName; // ".pluginSettings.plist"
    static QString filePath();
    // "name", "width", "height", "unitW", "unitH", "jVer", "jID", "dVer",
    // "dID" and "type", as texts.
    static QVariantMap defaultValues();

    // Reads the file; a value it lacks takes its default. Without a readable
    // file the defaults are taken and written at once.
    void loadDictionaryFromFile();
    QString value(const QString &key) const;
    void setValue(const QString &key, const QString &value);
    // The MD5 text of the values, concatenated in the order of their keys.
    QString settingsValueMD5() const;
    // The digest when the file was last read or written; empty when the
    // defaults were taken.
    QString loadValueMd5() const { return m_loadValueMd5; }

    // As a package run of `system` starts: writes the values, with that
    // system's module ID counted up (the run itself uses the ID shown).
    bool saveForRun(PublishPlugin::System system);
    // On leaving: writes the values only when they changed since the file
    // was read or last written.
    bool saveSettings();

private:
    bool saveDictionaryToFile();

    QVariantMap m_settingsDict;
    QString m_loadValueMd5;
};
