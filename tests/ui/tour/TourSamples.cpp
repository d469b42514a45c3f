/*
 * Supplies page images of a PDF and running copies of the program for the tour's windows. The
 * openers build on one another: the preview opener calls the manual opener, which copies a
 * converted book, starts the program through the plain opener and has the delegate open the copy.
 * Waits run in local event loops with a time limit, so the program's own events go on meanwhile.
 * The openers return the delegate as a plain QObject, which the caller owns and must keep while it
 * uses the windows.
 */
#include "TourSamples.h"

#include "core/AppUtility.h"
#include "support/ConvertedBook.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QMap>
#include <QScreen>
#include <QTimer>

#include <poppler-qt6.h>

QString TourSamples::manualPdf()
{
    return QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
}

QList<QImage> TourSamples::manualPages(int count, int width)
{
    QList<QImage> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(manualPdf());
    if (!document)
        return pages;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    // A count above the document's length gives just the pages there are.
    for (int index = 0; index < std::min(count, document->numPages()); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        // PDF pages are measured in points, 72 to the inch: for a page 612 points wide and a width
        // of 850, 72 * 850 / 612 gives 100 dpi, so the image comes out 850 pixels wide.
        const qreal dpi = 72.0 * width / page->pageSizeF().width();
        pages.append(page->renderToImage(dpi, dpi));
    }
    return pages;
}

std::unique_ptr<QObject> TourSamples::openProgram(const QSize &size, const std::optional<QStringList> &pages)
{
    auto delegate = std::make_unique<SorvaneAppDelegate>();
    delegate->startUp();
    MainWindow *window = delegate->mainWindow();
    if (pages)
        window->setPreviewPages(*pages);
    window->showNormal();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Each side is limited by itself: 1280x800 on a 1920x760 area becomes 1280x760.
    window->setGeometry(QRect(screen.topLeft(), size.boundedTo(screen.size())));
    return delegate;
}

namespace {
// The manual's first `pageCount` pages written as a book once per tour; each
// stop opens a copy of its own, as opening a book may change it.
QString convertedManual(int pageCount)
{
    // Keyed by page count, so stops asking for different lengths get different books.
    static QMap<int, QString> written;
    if (!written.contains(pageCount)) {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-manual-%1").arg(pageCount));
        QString log;
        if (ConvertedBook::convert(folder, {QStringLiteral("--range"), QStringLiteral("1-%1").arg(pageCount)}, &log).isEmpty())
            qWarning("The tour's sample book was not written: %s", qPrintable(log));
        written.insert(pageCount, folder);
    }
    return written.value(pageCount);
}
} // namespace

std::unique_ptr<QObject> TourSamples::openProgramWithManual(int pageCount, const QSize &size)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("tour-opened-book"));
    AppUtility::copyFromPath(convertedManual(pageCount), folder, true);
    std::unique_ptr<QObject> program = openProgram(size, std::nullopt);
    // The cast is unchecked; it holds because openProgram() creates exactly this type.
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QEventLoop opened;
    QObject::connect(delegate->projectCommands(), &ProjectCommands::projectOpenEnded, &opened, &QEventLoop::quit);
    // Ends the wait after a minute if the signal doesn't come; the program is returned either way.
    QTimer::singleShot(60000, &opened, &QEventLoop::quit);
    delegate->projectCommands()->openProjectAtPath(folder, ProjectCommands::Origin::User);
    opened.exec();
    return program;
}

std::unique_ptr<QObject> TourSamples::openProgramWithPreview()
{
    std::unique_ptr<QObject> program = openProgramWithManual();
    auto *delegate = static_cast<SorvaneAppDelegate *>(program.get());
    QEventLoop shown;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &shown, &QEventLoop::quit);
    // One limit of 90 seconds covers both the pane's appearance and its load.
    deadline.start(90000);
    QTimer poll;
    // The pane may not exist yet, so there is nothing to connect to; look every 100 ms, and stop
    // once it is there so the connection is made a single time.
    QObject::connect(&poll, &QTimer::timeout, &shown, [&] {
        PreviewPane *pane = delegate->previewPane();
        if (!pane)
            return;
        poll.stop();
        QObject::connect(pane, &PreviewPane::loadFinished, &shown, &QEventLoop::quit);
    });
    poll.start(100);
    shown.exec();
    if (!delegate->previewPane())
        qWarning("The tour's preview was not shown.");
    // The viewer lays out and draws its first pages after the load.
    QEventLoop drawn;
    QTimer::singleShot(2000, &drawn, &QEventLoop::quit);
    drawn.exec();
    return program;
}


// `program` must be the delegate an opener returned, with its preview pane already there, as the
// pane is used without a check.
void TourSamples::waitForNewPreview(QObject &program)
{
    auto &delegate = static_cast<SorvaneAppDelegate &>(program);
    QEventLoop loaded;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loaded, &QEventLoop::quit);
    deadline.start(90000);
    // Connected before the refresh is asked for, so that the load it brings is not missed.
    QObject::connect(delegate.previewPane(), &PreviewPane::loadFinished, &loaded, &QEventLoop::quit);
    delegate.onRefreshTimer();
    loaded.exec();
    QEventLoop drawn;
    QTimer::singleShot(2500, &drawn, &QEventLoop::quit);
    drawn.exec();
}
