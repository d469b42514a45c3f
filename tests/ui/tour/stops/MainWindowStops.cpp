// The main window: with its demo book, with a manual opened on a large
// screen, with a book the user opened, with that book in the live preview
// (desktop and phone views), and with a book that has no pages.
#include "TourStop.h"

#include "TourSamples.h"
#include "ui/controls/MainTabView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QEventLoop>
#include <QTimer>

#include <optional>

namespace {
const TourStopRegistration mainWindow(QStringLiteral("main-window"),
                                      [] { return TourSamples::openProgram({1280, 800}, std::nullopt); });
const TourStopRegistration mainWindowLarge(QStringLiteral("main-window-1920"),
                                           [] { return TourSamples::openProgramWithManual(14, {1920, 1080}); });
const TourStopRegistration mainWindowBook(QStringLiteral("main-window-book"), [] { return TourSamples::openProgramWithManual(); });
// The same book in the phone view, with the mobile theme tab showing.
const TourStopRegistration mainWindowMobile(QStringLiteral("main-window-mobile"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithManual();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    delegate->onChangedDisplayMode(true);
    MainTabView *tabs = delegate->mainWindow()->tabView();
    tabs->selectItem(tabs->itemCount() - 1);
    return program;
});

const TourStopRegistration mainWindowPreview(QStringLiteral("main-window-preview"),
                                             [] { return TourSamples::openProgramWithPreview(); });
// The same preview in the phone view, rebuilt with the mobile theme.
const TourStopRegistration mainWindowPreviewPhone(QStringLiteral("main-window-preview-phone"), [] {
    std::unique_ptr<QObject> program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QEventLoop shown;
    QObject::connect(delegate->previewPane(), &PreviewPane::loadFinished, &shown, &QEventLoop::quit);
    QTimer::singleShot(90000, &shown, &QEventLoop::quit);
    delegate->onChangedDisplayMode(true);
    delegate->onRefreshTimer();
    shown.exec();
    QEventLoop drawn;
    QTimer::singleShot(2000, &drawn, &QEventLoop::quit);
    drawn.exec();
    return program;
});
const TourStopRegistration mainWindowEmpty(QStringLiteral("main-window-empty"),
                                           [] { return TourSamples::openProgram({1280, 800}, QStringList()); });
} // namespace
