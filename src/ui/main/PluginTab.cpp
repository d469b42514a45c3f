/*
 * Connects the plug-in panel with the book's widget, which it reads and changes only through the
 * two functions given to the constructor. A row of the panel is an index into m_pluginBundleList,
 * with "none" at row 0, so reloadPlugins() always replaces both together. Applying or removing
 * ends in selectCurrentPlugin(), which puts the selection back on what the book really uses.
 */
#include "ui/main/PluginTab.h"

#include "core/AppStrings.h"
#include "core/TmplStyleItemModel.h"
#include "ui/controls/ChildWindowWait.h"
#include "ui/controls/LogAlert.h"
#include "ui/main/PluginBundleDelegate.h"

#include <QDir>
#include <QImage>
#include <QItemSelectionModel>
#include <QListView>

namespace {
QString pluginTabText(const QString &english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + english, english);
}
} // namespace

PluginTab::PluginTab(std::function<QString()> bookWidget, std::function<void(const QString &)> setBookWidget,
                     QObject *parent)
    : QObject(parent)
    , m_bookWidget(std::move(bookWidget))
    , m_setBookWidget(std::move(setBookWidget))
    , m_editorRunner([this](const PluginBundle &bundle) {
        // The editor is the modal dialog of the window the tab is in.
        return bundle.runSettingsEditor(PluginBundle::settingsEditorPath(), m_view->window()->winId(),
                                        &ChildWindowWait::waitFor);
    })
    , m_view(new PluginBundleDelegate(loadAppString(QStringLiteral("SorvaneAppD-plugin"), QStringLiteral("plugin"))))
{
    m_view->setObjectName(QStringLiteral("pluginBundleView"));
    // Has to come before the lines below, which use the label and the button of the loaded panel.
    m_view->loadDispViewInf();
    m_view->lblMessage()->setText(pluginTabText(QStringLiteral("Double-click a widget to edit its settings and put it in the book.")));
    connect(m_view, &CatalogueSettingView::itemApplied, this, &PluginTab::onPanelItemApply);
    connect(m_view->btnRemove(), &QAbstractButton::clicked, this, &PluginTab::onRemovePlugins);
    reloadPlugins();
    selectCurrentPlugin();
}

void PluginTab::reloadPlugins()
{
    m_pluginBundleList = PluginBundle::pluginBundlesInFolder();
    m_view->setImageList({m_pluginBundleList.cbegin(), m_pluginBundleList.cend()});
}

void PluginTab::selectCurrentPlugin()
{
    const QString name = m_bookWidget();
    // An unknown name is brought up to 0, so a plug-in that is gone shows as "none".
    const int index = name.isEmpty() ? 0 : std::max(0, PluginBundle::pluginIndexIn(m_pluginBundleList, name));
    m_view->setSelectedItemIndex(index);
    const QModelIndex item = m_view->itemModel()->index(index, 0);
    m_view->imageView()->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect);
    m_view->imageView()->setCurrentIndex(item);
}

void PluginTab::onPanelItemApply(int row)
{
    if (row < 0 || row >= m_pluginBundleList.size())
        return;
    if (row == 0)
        m_setBookWidget(QString());
    else if (m_editorRunner(m_pluginBundleList.at(row)) == 1)
        m_setBookWidget(m_pluginBundleList.at(row).bgName());
    selectCurrentPlugin();
}

void PluginTab::onRemovePlugins()
{
    QList<int> rows = m_view->removableSelection();
    // "none" has no folder: an empty path must never reach a removal.
    rows.removeIf([this](int row) { return row <= 0 || m_pluginBundleList.at(row).bgPath().isEmpty(); });
    if (rows.isEmpty()
        || !LogAlert::showOKCancelAlert(pluginTabText(QStringLiteral("Remove the selected items?")),
                                        pluginTabText(QStringLiteral("They are deleted from your computer."))))
        return;
    std::sort(rows.begin(), rows.end());
    // The rows index the list as it was when selected, so the list is reloaded only after the last
    // folder is gone.
    for (int row : std::as_const(rows))
        QDir(m_pluginBundleList.at(row).bgPath()).removeRecursively();
    reloadPlugins();
    selectCurrentPlugin();
}
