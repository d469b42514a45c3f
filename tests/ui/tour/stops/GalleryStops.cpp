// The online galleries with the stand-in gallery pages on 127.0.0.1: the
// template picker's online tab over the program (one template installed from
// the gallery), the background and scene gallery windows, and the tab while
// no gallery is configured.
#include "TourStop.h"

#include "TourSamples.h"
#include "online/DownloadOperation.h"
#include "support/GalleryView.h"
#include "support/StandInGallery.h"
#include "support/TestEnvironment.h"
#include "ui/design/SelectTemplateWindowDelegate.h"
#include "ui/galleries/GalleryPane.h"
#include "ui/galleries/ItemGalleryView.h"
#include "ui/galleries/JSWebView.h"
#include "ui/galleries/OnlineWebView.h"
#include "ui/main/MainWindow.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/main/TemplateCommands.h"

#include <QAction>
#include <QTabWidget>
#include <QTest>

namespace {
// Bounds two waits, one for a page to load and one for an installation, so a stop that does both
// can take nearly four minutes. A timeout only brings a warning; the window is still handed over.
constexpr int kLimitMs = 120000; // generous: waited out only when something is wrong

// Keeps the gallery serving while the windows are photographed.
class GalleryTour : public QObject
{
public:
    // Each stop builds this object before its window, because the gallery must be configured by
    // the time a window loads its page.
    GalleryTour()
        : gallery(std::make_unique<StandInGallery>(TestEnvironment::makeScratchFolder(QStringLiteral("tour-gallery"))))
    {
        DownloadOperation::setTemplateDownloadPath(TestEnvironment::makeScratchFolder(QStringLiteral("tour-downloads")));
        gallery->configure();
    }
    ~GalleryTour() override
    {
        // The resets are explicit because member destructors run only after this body: without
        // them the windows would still be alive when the gallery is unconfigured. The gallery
        // object itself goes last.
        window.reset();
        program.reset();
        StandInGallery::unconfigure();
    }

    std::unique_ptr<StandInGallery> gallery;
    std::unique_ptr<QObject> program;
    std::unique_ptr<QWidget> window;
};

bool waitForMarks(JSWebView *bridge)
{
    // A null bridge gives false at once, without waiting. Otherwise events keep being processed
    // until the page reports itself or the limit passes.
    return bridge && QTest::qWaitFor([bridge] { return bridge->isInitialPage(); }, kLimitMs);
}

void installFirstItem(QWebEngineView *view)
{
    // A failed click skips the wait, so the warning comes at once instead of after two minutes.
    if (!GalleryView::click(view, QStringLiteral("btnStyle1"))
        || !QTest::qWaitFor([view] { return GalleryView::isShown(view, QStringLiteral("installed_btnStyle1")); }, kLimitMs))
        qWarning("The tour could not install the gallery's first item.");
}

SelectTemplateWindowDelegate *openPicker(GalleryTour &tour)
{
    tour.program = TourSamples::openProgramWithPreview();
    auto *delegate = static_cast<SorvaneAppDelegate *>(tour.program.get());
    delegate->mainWindow()->selectTemplateAction()->trigger();
    SelectTemplateWindowDelegate *picker = delegate->templateCommands()->selectTemplateWindow();
    // Selects the last tab however many there are: with three tabs, index 2.
    picker->tmplTabView()->setCurrentIndex(picker->tmplTabView()->count() - 1);
    return picker;
}

const TourStopRegistration onlineTab(QStringLiteral("template-picker-online"), [] {
    auto tour = std::make_unique<GalleryTour>();
    SelectTemplateWindowDelegate *picker = openPicker(*tour);
    if (waitForMarks(picker->jsView()))
        installFirstItem(picker->galleryPane()->webView());
    else
        qWarning("The template gallery did not load.");
    GalleryView::click(picker->galleryPane()->webView(), QStringLiteral("bg-kuangID1"));
    return std::unique_ptr<QObject>(std::move(tour));
});

const TourStopRegistration unconfigured(QStringLiteral("template-picker-online-unconfigured"), [] {
    auto tour = std::make_unique<GalleryTour>();
    // The constructor has just configured the gallery, so this must come before openPicker(),
    // which brings up the online tab straight away.
    StandInGallery::unconfigure();
    openPicker(*tour);
    return std::unique_ptr<QObject>(std::move(tour));
});

void registerGallery(const QString &stop, const QString &windowID, bool install)
{
    // Static, so the registrations outlive the call. Growing the vector relocates its entries, so
    // the type must stay movable or copyable.
    static std::vector<TourStopRegistration> registrations;
    // Captured by value: the stop runs after the parameters are gone.
    registrations.emplace_back(stop, [windowID, install] {
        auto tour = std::make_unique<GalleryTour>();
        auto *window = new OnlineWebView(windowID);
        tour->window.reset(window);
        window->resize(960, 620);
        window->show();
        if (!waitForMarks(window->itemView()))
            qWarning("The %s gallery did not load.", qPrintable(windowID));
        else if (install)
            installFirstItem(window->galleryPane()->webView());
        return std::unique_ptr<QObject>(std::move(tour));
    });
}

// The value itself is unused; initialising it makes the two calls during static initialisation.
const bool galleries = [] {
    registerGallery(QStringLiteral("gallery-backgrounds"), QStringLiteral("background"), true);
    registerGallery(QStringLiteral("gallery-scenes"), QStringLiteral("scene"), false);
    return true;
}();
} // namespace
