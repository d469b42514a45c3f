/*
 * Shows the installed scenes as pictures and reports which one was picked. The catalogue object is
 * both the list's model and the keeper of the choice: activating a picture hands its row to the
 * catalogue, and the window ends when the apply notification from that catalogue arrives. The
 * index and close mode set on the way are what the caller reads after the window has ended.
 */
#include "ui/batch/BatchScenesSettings.h"

#include "core/AppStrings.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "platform/NotificationCenter.h"
#include "ui/batch/ScaledPictureCell.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>

namespace {
QString batchScenesSettingsText(const char *english)
{
    return loadAppText("BatchScenesS-", english);
}

const QString kApplyNotification = QStringLiteral("FlashBackgroundApplayNotification");
} // namespace

BatchScenesSettings::BatchScenesSettings(QWidget *parent)
    : QDialog(parent), m_flashScenesDelegate(new FlashScenesDelegate(this)), m_sceneInfoView(new QListView)
{
    setWindowTitle(batchScenesSettingsText("Scenes"));
    resize(600, 400);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(batchScenesSettingsText("Double-click a scene to use it.")));
    m_flashScenesDelegate->loadScenesFromFolders(FlashScenes::sceneFoldersWithExtraFolder(QString()));
    m_sceneInfoView->setObjectName(QStringLiteral("sceneInfoView"));
    m_sceneInfoView->setViewMode(QListView::IconMode);
    m_sceneInfoView->setIconSize(QSize(120, 90));
    m_sceneInfoView->setGridSize(QSize(150, 130));
    m_sceneInfoView->setResizeMode(QListView::Adjust);
    m_sceneInfoView->setMovement(QListView::Static);
    m_sceneInfoView->setWordWrap(true);
    m_sceneInfoView->setItemDelegate(new ScaledPictureCell(m_sceneInfoView->iconSize(), m_sceneInfoView));
    m_sceneInfoView->setModel(m_flashScenesDelegate);
    layout->addWidget(m_sceneInfoView);
    m_sceneInfoView->setCurrentIndex(m_flashScenesDelegate->index(0));
    connect(m_sceneInfoView, &QListView::activated, this,
            [this](const QModelIndex &index) { m_flashScenesDelegate->itemDoubleClicked(index.row()); });
    // Only our own catalogue's choice ends the chooser, not another scene list's.
    NotificationCenter::defaultCenter().addObserver(
        kApplyNotification, m_flashScenesDelegate,
        [this](const Notification &) {
            // The index is taken at once, while ending the window is queued, so the catalogue's
            // call and the delivery have returned before done() runs. With this as context, the
            // queued call is dropped if the window is gone by then.
            m_selectedIndex = m_flashScenesDelegate->selectedItemIndex();
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_closeMode = 1;
                    done(1);
                },
                Qt::QueuedConnection);
        },
        NotificationCenter::DeliveryMode::Posting, this);
}

BatchScenesSettings::~BatchScenesSettings()
{
    // The observer captures this, so it must not outlive the window.
    NotificationCenter::defaultCenter().removeObservers(this);
}

void BatchScenesSettings::setSelectedSceneName(const QString &name)
{
    const int found = FlashScenes::indexInScenes(m_flashScenesDelegate->flashScenesList(), name);
    m_selectedIndex = found < 0 ? 0 : found;
    m_sceneInfoView->setCurrentIndex(m_flashScenesDelegate->index(m_selectedIndex));
}

QString BatchScenesSettings::selectedSceneName() const
{
    const QList<FlashScenes> &scenes = m_flashScenesDelegate->flashScenesList();
    // Without scenes there is no first entry to fall back on, so the none item supplies the name.
    if (scenes.isEmpty())
        return FlashScenes::noneItem().sceneName();
    return scenes.value(m_selectedIndex, scenes.first()).sceneName();
}
