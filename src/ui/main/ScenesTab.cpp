/*
 * Runs the tab where the user picks, imports, fetches, makes and removes scenes. m_model holds the
 * scenes, the chosen row and its XML; fillView copies them into the view's own item model, so a
 * row number means the same scene in both, and row 0 stands for no scene. Work on the disk is
 * followed by reloadScenes, which reads the folders again and keeps the choice by name. A new
 * scene is then looked up by name and taken with chooseRow. m_markChanged reports changes to the
 * owner.
 */
#include "ui/main/ScenesTab.h"

#include "ui/galleries/OnlineWebView.h"
#include "ui/galleries/SCWebView.h"

#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/IKBTmplStyleItem.h"
#include "core/TmplStyleItemModel.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "output/ScenePackage.h"
#include "platform/AppPaths.h"
#include "ui/controls/BackgroundSettingView.h"
#include "ui/controls/LogAlert.h"
#include "ui/scenes/ScenesMaker.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QItemSelectionModel>
#include <QPushButton>

namespace {
// The English text serves twice, as the end of the key and as the second argument: "Customize" is
// looked up as "SorvaneAppD-Customize".
QString scenesTabText(const QString &english)
{
    return loadAppString(QStringLiteral("SorvaneAppD-") + english, english);
}
} // namespace

ScenesTab::ScenesTab(std::function<void()> markChanged, QObject *parent)
    : QObject(parent)
    , m_markChanged(std::move(markChanged))
    , m_model(std::make_shared<FlashScenesDelegate>())
    , m_view(new BackgroundSettingView)
{
    m_view->setObjectName(QStringLiteral("sceneInfoView"));
    m_view->loadDispViewInf();
    m_view->imageView()->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->imageView()->setAccessibleName(scenesTabText(QStringLiteral("Scenes")));
    m_view->lblMessage()->setText(scenesTabText(QStringLiteral("Double click a scene to show it around the book.")));
    m_view->btnNew()->setText(scenesTabText(QStringLiteral("Import Scene")));
    m_view->btnNew()->setToolTip(scenesTabText(QStringLiteral("Import the scene package (*.scp|*.zip) and apply to project.")));
    m_view->btnOnline()->setObjectName(QStringLiteral("btnOnlineScenes"));
    connect(m_view->btnOnline(), &QPushButton::clicked, this, &ScenesTab::onOnlineScenes);
    // Nothing removable is selected yet; onSelectionCount switches the button later.
    m_view->btnRemove()->setEnabled(false);
    m_btnCustomize = new QPushButton(scenesTabText(QStringLiteral("Customize")), m_view->tipView());
    m_btnCustomize->setObjectName(QStringLiteral("btnCustomize"));
    m_btnCustomize->setToolTip(scenesTabText(QStringLiteral("Make a scene of your own, from the selected one or anew.")));
    // With another kind of layout the button remains a child of the tip view but is not placed by
    // it.
    if (auto *column = qobject_cast<QBoxLayout *>(m_view->tipView()->layout()))
        column->addWidget(m_btnCustomize, 0, Qt::AlignLeft);

    connect(m_view->btnNew(), &QAbstractButton::clicked, this, &ScenesTab::onImportScene);
    connect(m_view->btnRemove(), &QAbstractButton::clicked, this, &ScenesTab::onRemoveScenes);
    connect(m_btnCustomize, &QAbstractButton::clicked, this, &ScenesTab::onOpenScenesMaker);
    // The model reports both as the panel notifications.
    connect(m_view->imageView(), &QAbstractItemView::activated, this, [this](const QModelIndex &index) {
        // The index belongs to the view's item model, so its row is checked against m_model before
        // it is used there.
        if (index.row() >= 0 && index.row() < m_model->rowCount())
            m_model->itemDoubleClicked(index.row());
    });
    // The view's selection is separate from the chosen scene: several rows may be selected, for
    // removal say, while m_model keeps one selectedItemIndex.
    connect(m_view->imageView()->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { m_model->selectionDidChange(selectedRows()); });
    m_makerRunner.setOwner(m_view->window());
    // The model's tips follow the chosen scene.
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this, [this](const QModelIndex &, const QModelIndex &,
                                                                         const QList<int> &roles) {
        if (roles.contains(Qt::ToolTipRole))
            updateTips();
    });
    // Fills the tab for the first time, once the connections are in place.
    reloadScenes();
}

ScenesTab::~ScenesTab()
{
    // Empty if the scenes maker was never opened. The test is essential: QDir of an empty path
    // means the current directory, which would then be deleted.
    if (!m_scenesMakerWorkspace.isEmpty())
        QDir(m_scenesMakerWorkspace).removeRecursively();
}

QList<int> ScenesTab::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_view->imageView()->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // Selected indexes come in no promised order; onOpenScenesMaker relies on the last being the
    // highest row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ScenesTab::fillView()
{
    QList<IKBTmplStyleItem> items;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QModelIndex index = m_model->index(row);
        const QString shot = index.data(FlashScenesDelegate::ShotFilePathRole).toString();
        items.append(IKBTmplStyleItem(QImage(shot), shot, index.data(Qt::DisplayRole).toString()));
    }
    // The items are replaced as a whole, so the tips and the selection have to be set after this.
    m_view->itemModel()->setItems(items);
    updateTips();
    const QModelIndex chosen = m_view->itemModel()->index(m_model->selectedItemIndex(), 0);
    // Leaves the chosen row as the only selected one; an index outside the list selects nothing.
    if (chosen.isValid())
        m_view->imageView()->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect);
}

void ScenesTab::updateTips()
{
    // Gathers the tips of all rows in row order, so the list can be handed over whole, whichever
    // row has changed.
    QStringList tips;
    for (int row = 0; row < m_model->rowCount(); ++row)
        tips.append(m_model->index(row).data(Qt::ToolTipRole).toString());
    m_view->itemModel()->setToolTips(tips);
}

void ScenesTab::reloadScenes()
{
    // The name is read before loading because rows can shift: a scene at row 5 is at row 4 once
    // row 3 has been removed. value() gives an empty scene for a row outside the list.
    const QString chosen = m_model->flashScenesList().value(m_model->selectedItemIndex()).sceneName();
    m_model->loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    // The chosen scene is found again by its name; a removed one leaves None.
    m_model->setSelectedItemIndex(std::max(0, FlashScenes::indexInScenes(m_model->flashScenesList(), chosen)));
    applySelectedSceneXML();
    fillView();
}

void ScenesTab::applySelectedSceneXML()
{
    const QString xml = m_model->flashScenesList().value(m_model->selectedItemIndex()).xmlFilePath();
    // A scene without an XML file sets an empty document, so the XML of the scene chosen before
    // does not linger.
    m_model->setSceneXML(xml.isEmpty() ? QDomDocument() : FlashScenesDelegate::prepareSceneXML(xml));
}

// Keeps the model's index, the scene XML and the view in step. It does not report a change, which
// is left to the callers.
void ScenesTab::chooseRow(int row)
{
    m_model->setSelectedItemIndex(row);
    applySelectedSceneXML();
    fillView();
}

// Carries over the choice of another scenes model by name, as its rows need not match these. A
// name not found here falls back to row 0, and no change is reported.
void ScenesTab::takeChoiceOf(const FlashScenesDelegate *loaded)
{
    if (!loaded || loaded == m_model.get())
        return;
    const QString name = loaded->flashScenesList().value(loaded->selectedItemIndex()).sceneName();
    chooseRow(std::max(0, FlashScenes::indexInScenes(m_model->flashScenesList(), name)));
}

// Expects the model to hold the new index already, so only the XML is brought up to date.
void ScenesTab::onSceneApplied()
{
    m_markChanged();
    applySelectedSceneXML();
}

void ScenesTab::onSelectionCount(int removable)
{
    m_view->btnRemove()->setEnabled(removable != 0);
}

void ScenesTab::onImportScene()
{
    // A chooser that has been set takes the place of the file dialog. An empty path means that
    // nothing was chosen.
    const QString path = m_fileChooser ? m_fileChooser()
                                       : QFileDialog::getOpenFileName(m_view->window(), scenesTabText(QStringLiteral("Open scene")),
                                                                      QString(), scenesTabText(QStringLiteral("Scene packages"))
                                                                          + QStringLiteral(" (*.scp *.zip)"));
    if (!path.isEmpty())
        importSceneFrom(path);
}

// True only if the package was installed and its scene then turned up in the reloaded list; that
// scene is chosen as well.
bool ScenesTab::importSceneFrom(const QString &path)
{
    ScenePackage::Refusal refusal;
    const auto name = ScenePackage::importArchive(path, ScenePackage::userScenesFolder(), &refusal);
    m_markChanged();
    if (!name) {
        LogAlert::showOKAlert(refusal.message, refusal.reason);
        return false;
    }
    reloadScenes();
    const int index = FlashScenes::indexInScenes(m_model->flashScenesList(), *name);
    if (index > 0)
        chooseRow(index);
    return index > 0;
}

void ScenesTab::onOnlineScenes()
{
    OnlineWebView gallery(QStringLiteral("scene"), m_view->window());
    const int code = gallery.exec();
    // Scenes installed from the gallery show whatever the ending.
    reloadScenes();
    if (code != 1 || gallery.selectedIndex() < 0 || !gallery.scView())
        return;
    // The gallery's index counts rows of its own list, so the scene is carried over by name.
    const QString name = gallery.scView()->imageList().value(gallery.selectedIndex()).sceneName();
    const int index = FlashScenes::indexInScenes(m_model->flashScenesList(), name);
    if (index < 0)
        return;
    chooseRow(index);
    m_markChanged();
}

void ScenesTab::onRemoveScenes()
{
    QList<int> rows;
    for (int row : selectedRows()) {
        // Row 0 and shipped scenes are dropped before the question is asked. With rows 0, 2 and 5
        // selected and 2 shipped, only 5 is removed; if nothing is left, no question appears.
        if (row > 0 && row < m_model->rowCount() && !m_model->flashScenesList().at(row).isShipped())
            rows.append(row);
    }
    if (rows.isEmpty()
        || !LogAlert::showDestructiveYesNoAlert(
            scenesTabText(QStringLiteral("Remove selection")),
            scenesTabText(QStringLiteral("Are you sure you want to remove the selected item(s)?"))))
        return;
    // Only folders are deleted in this loop, so the row numbers stay valid until the list is read
    // again below.
    for (int row : rows)
        QDir(m_model->flashScenesList().at(row).sceneFilePath()).removeRecursively();
    reloadScenes();
}

void ScenesTab::onOpenScenesMaker()
{
    if (!m_scenesMakerWorkspace.isEmpty()) {
        // The same folder serves each opening, emptied first so that no files of the previous
        // scene get into the next one.
        QDir(m_scenesMakerWorkspace).removeRecursively();
        QDir().mkpath(m_scenesMakerWorkspace);
    } else {
        m_scenesMakerWorkspace = AppUtility::forceTmpDiractory(AppPaths::appFolderName() + QStringLiteral("/scenes"));
    }
    if (m_scenesMakerWorkspace.isEmpty())
        return;
    QString title;
    const QList<int> rows = selectedRows();
    // Of several selected rows the last is taken as the model for the new scene. With no
    // selection, or just row 0, the maker starts with an empty title and nothing copied.
    if (!rows.isEmpty() && rows.last() > 0 && rows.last() < m_model->rowCount()) {
        const FlashScenes &scene = m_model->flashScenesList().at(rows.last());
        AppUtility::copyFromPath(scene.sceneFilePath(), m_scenesMakerWorkspace, false);
        // A shipped scene stays as it is: the user's copy gets a name of its own.
        title = scene.isShipped() ? scene.sceneName() + QStringLiteral(" New") : scene.sceneName();
    }
    ScenesMaker maker(m_view->window());
    maker.setTitle(title);
    maker.setWorkspace(m_scenesMakerWorkspace);
    // Called after title and workspace are set, so the hook can still change either.
    if (m_makerPrepared)
        m_makerPrepared(maker);
    // Both the run and the maker's own close mode must say 1; otherwise nothing is installed and
    // the list stays as it was.
    if (m_makerRunner.run(maker) != 1 || maker.closeMode() != 1)
        return;
    ScenePackage::Refusal refusal;
    // Installs under the title as it stands when the maker closes, not the one proposed above; the
    // search after reloading uses the same title.
    if (!ScenePackage::install(m_scenesMakerWorkspace, ScenePackage::userScenesFolder(), maker.title(), &refusal)) {
        LogAlert::showOKAlert(refusal.message, refusal.reason);
        return;
    }
    reloadScenes();
    const int index = FlashScenes::indexInScenes(m_model->flashScenesList(), maker.title());
    if (index > 0)
        chooseRow(index);
    m_markChanged();
}
