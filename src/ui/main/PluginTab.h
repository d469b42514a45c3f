#pragma once

#include "output/PluginBundle.h"

#include <QList>
#include <QObject>

#include <functional>

class PluginBundleDelegate;

// The main window's widget tab: the installed widget plug-ins with "none"
// first. A double click on a plug-in runs its settings editor and, when the
// user applies the settings, makes it the book's widget; a double click on
// "none" takes the widget out of the book. The remove button deletes the
// selected plug-ins the user installed; shipped ones stay.
class PluginTab : public QObject
{
    Q_OBJECT
public:
    // `bookWidget` gives the name of the book's widget (empty for none);
    // `setBookWidget` changes it and marks the book changed.
    PluginTab(std::function<QString()> bookWidget, std::function<void(const QString &)> setBookWidget,
              QObject *parent = nullptr);

    PluginBundleDelegate *view() const { return m_view; }
    QList<PluginBundle> pluginBundleList() const { return m_pluginBundleList; }
    // Shows the book's widget as chosen; "none" when it has none or the
    // plug-in is no longer installed.
    void selectCurrentPlugin();
    void onPanelItemApply(int row);
    void onRemovePlugins();
    void reloadPlugins();

    // Tests answer for the settings editor (its close mode: 1 applied).
    void setEditorRunner(std::function<int(const PluginBundle &)> runner) { m_editorRunner = std::move(runner); }

private:
    std::function<QString()> m_bookWidget;
    std::function<void(const QString &)> m_setBookWidget;
    std::function<int(const PluginBundle &)> m_editorRunner;
    QList<PluginBundle> m_pluginBundleList;
    PluginBundleDelegate *m_view;
};
