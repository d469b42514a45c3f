// The main window: with its demo book, with the pages of a manual on a large
// screen, and with a book that has no pages.
#include "TourStop.h"

#include "TourSamples.h"
#include "pages/FlashPageSourceImg.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QGuiApplication>
#include <QScreen>

#include <optional>

namespace {
// Thumbnails of the first pages of the sample manual, as large as the
// book's page source makes them.
QStringList samplePageThumbnails()
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-pages"));
    const QList<QImage> pages = TourSamples::manualPages(14, FlashPageSourceImg::kThumbBox);
    QStringList thumbnails;
    for (int index = 0; index < pages.size(); ++index) {
        thumbnails.append(QStringLiteral("%1/page%2.jpg").arg(folder).arg(index + 1));
        pages.at(index).save(thumbnails.last(), "jpg", 90);
    }
    return thumbnails;
}

// The program as it starts (the delegate's start-up, with its demo book),
// showing `pages` instead of the demo's when given.
std::unique_ptr<QObject> openMainWindow(const QSize &size, const std::optional<QStringList> &pages)
{
    auto delegate = std::make_unique<SorvaneAppDelegate>();
    delegate->startUp();
    MainWindow *window = delegate->mainWindow();
    if (pages)
        window->setPreviewPages(*pages);
    window->showNormal();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    window->setGeometry(QRect(screen.topLeft(), size.boundedTo(screen.size())));
    return delegate;
}

const TourStopRegistration mainWindow(QStringLiteral("main-window"),
                                      [] { return openMainWindow({1280, 800}, std::nullopt); });
const TourStopRegistration mainWindowLarge(QStringLiteral("main-window-1920"),
                                           [] { return openMainWindow({1920, 1080}, samplePageThumbnails()); });
const TourStopRegistration mainWindowEmpty(QStringLiteral("main-window-empty"),
                                           [] { return openMainWindow({1280, 800}, QStringList()); });
} // namespace
