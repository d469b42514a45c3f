#pragma once

#include "output/PluginFileDesk.h"
#include "output/PluginStrings.h"

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>

class QWidget;

// What a settings page may ask of its window, through the page's web
// channel ("host"): pick a picture or music file into the working folder,
// release one no row uses any more, and save its data at once (a page's
// own save button).
class PluginPageHost : public QObject
{
    Q_OBJECT
public:
    // Shows the file panel; gives the chosen path or an empty text.
    using Chooser = std::function<QString(const QString &title, const QString &filter)>;

    // `strings` gives the file panel's titles in the bundle's words.
    PluginPageHost(const QString &workingFolder, const PluginStrings &strings, QWidget *dialogParent,
                   QObject *parent = nullptr);

    // `kind` "picture" or "mp3"; the chosen file's path relative to the
    // working folder once copied into `subFolder`, or empty.
    Q_INVOKABLE QString pickFile(const QString &kind, const QString &subFolder);
    Q_INVOKABLE bool releaseFile(const QString &name, const QStringList &inUse);
    // `answer` as the page's onSave() gives it; false when it was not saved.
    Q_INVOKABLE bool save(const QVariant &answer);

    // What saves the page's answer: the window's save.
    void setSaver(std::function<bool(const QVariant &answer)> saver) { m_saver = std::move(saver); }

    // Tests choose without a panel.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

private:
    PluginFileDesk m_desk;
    PluginStrings m_strings;
    Chooser m_chooser;
    std::function<bool(const QVariant &)> m_saver;
};
