#pragma once

#include "output/PluginFileDesk.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QWidget;

// What a settings page may ask of its window, through the page's web
// channel ("host"): pick a picture or music file into the working folder,
// and release one no row uses any more.
class PluginPageHost : public QObject
{
    Q_OBJECT
public:
    // Shows the file panel; gives the chosen path or an empty text.
    using Chooser = std::function<QString(const QString &title, const QString &filter)>;

    PluginPageHost(const QString &workingFolder, QWidget *dialogParent, QObject *parent = nullptr);

    // `kind` "picture" or "mp3"; the chosen file's path relative to the
    // working folder once copied into `subFolder`, or empty.
    Q_INVOKABLE QString pickFile(const QString &kind, const QString &subFolder);
    Q_INVOKABLE bool releaseFile(const QString &name, const QStringList &inUse);

    // Tests choose without a panel.
    void setChooser(Chooser chooser) { m_chooser = std::move(chooser); }

private:
    PluginFileDesk m_desk;
    Chooser m_chooser;
};
