// The review of the mobile version's page images, over the pages of a real
// manual, with one SWF page that cannot be drawn here.
#include "TourStop.h"

#include "pages/PageSnapshotter.h"
#include "ui/output/ImageBrowser.h"

#include "TourSamples.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QTableWidget>
#include <QTest>

namespace {
const TourStopRegistration imageBrowser(QStringLiteral("image-browser"), [] {
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-review"));
    QList<PageSnapshotSource> sources;
    for (int page = 1; page <= 6; ++page)
        sources.append(PageSnapshotSource::ofPdfPage(TourSamples::manualPdf(), page));
    sources.append(PageSnapshotSource::ofPageFile(QDir(folder).filePath(QStringLiteral("page7.swf"))));
    auto browser = std::make_unique<ImageBrowser>();
    browser->setSWFs(sources);
    browser->setImages(PageSnapshotter::batchImagePaths(folder, int(sources.size())));
    browser->setPageWidth(810);
    browser->setPageHeight(1080);
    browser->move(0, 0);
    browser->show();
    browser->makeImages();
    if (!QTest::qWaitFor([&] { return !browser->isWorking(); }, 60000))
        qWarning("image-browser: the page images were not made in time");
    browser->tableView()->selectRow(1);
    return browser;
});
} // namespace
