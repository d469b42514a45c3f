// The scenes tab with a shipped scene chosen for the manual's book (the
// preview shows it around the book), and the scene maker with a scene being
// made from a shipped one.
#include "TourStop.h"

#include "TourSamples.h"
#include "output/FlashScenes.h"
#include "output/FlashScenesDelegate.h"
#include "ui/controls/BackgroundSettingView.h"
#include "ui/controls/MainTabView.h"
#include "ui/controls/MainTabViewItem.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScenesTab.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/scenes/ScenesMaker.h"
#include "core/AppUtility.h"
#include "support/TestEnvironment.h"
#include "ui/controls/ListEditing.h"

#include <QEventLoop>
#include <QListView>
#include <QTimer>

namespace {
// The scenes tab of `program` in front, with `name` chosen by a double click.
void chooseScene(QObject &program, const QString &name)
{
    auto &delegate = static_cast<SorvaneAppDelegate &>(program);
    MainTabView *tabs = delegate.mainWindow()->tabView();
    for (int index = 0; index < tabs->itemCount(); ++index) {
        if (tabs->item(index)->identifier() == QLatin1String("scene"))
            tabs->selectItem(index);
    }
    ScenesTab *scenes = delegate.scenesTab();
    const int row = FlashScenes::indexInScenes(scenes->model()->flashScenesList(), name);
    QListView *view = scenes->view()->imageView();
    view->setCurrentIndex(view->model()->index(row, 0));
    emit view->activated(view->currentIndex());
}

const TourStopRegistration scenesTab(QStringLiteral("scenes-tab"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    chooseScene(*program, QStringLiteral("Night Sky"));
    TourSamples::waitForNewPreview(*program);
    return program;
});

// The maker on a copy of the shipped scene chosen in the tab, as
// "Customize" opens it, with a row selected and the next item's file typed.
const TourStopRegistration scenesMaker(QStringLiteral("scenes-maker"), [] {
    // The preview is drawn first, so the main window does not come up over the maker later.
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    chooseScene(*program, QStringLiteral("Meadow"));
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    const FlashScenesDelegate &model = *delegate->scenesTab()->model();
    const QString work = TestEnvironment::makeScratchFolder(QStringLiteral("tour-scene"));
    AppUtility::copyFromPath(model.flashScenesList().at(model.selectedItemIndex()).sceneFilePath(), work, false);
    auto *maker = new ScenesMaker(delegate->mainWindow());
    maker->setAttribute(Qt::WA_DeleteOnClose);
    maker->setTitle(QStringLiteral("Meadow New"));
    maker->setWorkspace(work);
    maker->listEditing()->selectRows({1});
    maker->resize(maker->sizeHint());
    maker->show();
    QEventLoop drawn;
    QTimer::singleShot(2000, &drawn, &QEventLoop::quit);
    drawn.exec();
    return program;
});
} // namespace
