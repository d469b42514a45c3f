#pragma once

#include "book/BackgroundItem.h"
#include "output/PluginPlacement.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QDomDocument;
class QProcess;
class QDomElement;

// One installed widget plug-in: a "*.bundle" folder holding
// "Contents/Resources/data" and "Contents/Resources/html". The application
// never loads a bundle itself; the editor host does, and the widget's files
// meet the application only in the plug-in's working folder.
class PluginBundle : public BackgroundItem
{
public:
    // The "none" entry first, then every bundle below the shipped
    // "dataFiles/Plugin", the user's "Plugin" folder and the extra folder.
    static QList<PluginBundle> pluginBundlesInFolder(const QString &extraFolder = QString());
    static bool isPluginBundle(const QString &path);
    // The user's "Plugin/Save", made when missing.
    static QString pluginSaveFolder();
    // The editor host installed at start-up.
    static QString settingsEditorPath();
    // The first entry named `name`, or -1; 0 is the "none" entry.
    static int pluginIndexIn(const QList<PluginBundle> &list, const QString &name);
    // Copies `source`'s contents without hidden entries; false without source.
    static bool copyPluginFolder(const QString &source, const QString &destination);
    // Writes "settings.dat" of the installed plug-in named by the element's
    // `Swf` child; its name, or empty when no such plug-in is installed.
    static QString saveSettingsFromPlugInXML(const QDomElement &element);

    void setFromBundlePath(const QString &path);
    // The sub-folder of pluginSaveFolder() named after the plug-in.
    QString workingFolder() const;
    // How a caller waits for the running editor host; by default an event
    // loop until the host ends.
    using EditorWait = std::function<void(QProcess &host)>;
    // Runs the editor host on this bundle and waits for it; its exit status,
    // 1 when the user applied new settings, 0 when it cannot be run. With a
    // `parentWindow` (a native window id) the editor stands over that window
    // as its modal dialog.
    int runSettingsEditor(const QString &hostPath = settingsEditorPath(), quintptr parentWindow = 0,
                          const EditorWait &wait = {}) const;
    // The placement from the working folder's "settings.dat", else the
    // bundle's default; nothing for "none" or without a readable file.
    std::optional<PluginPlacement> placement() const;
    // A new `PlugIn` element of `document` from placement(); null without one.
    // Writers that keep attribute order use placement()->plugInAttributes().
    QDomElement plugInXMLElement(QDomDocument &document) const;
    // Replaces `destination` by the working folder's files without the
    // editor's own ones; false when there is no working folder.
    bool copyPluginFilesToFolder(const QString &destination) const;
};
