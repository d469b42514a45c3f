// Opening a big book in the main window, beside the bare viewer opening the
// same book. Two modes, one process each (bench/ui/open-vs-viewer runs them
// in turns, for two builds):
//
//   OpenBench app --book FOLDER [--applies N]
//     The program's main window (demo preview first, so the pane exists, as
//     after any start), then the book opened as the user opens a folder: the
//     time until the preview shows page 1; the work files the open made; then
//     N Apply presses after a template change, each to the preview showing
//     page 1 of the changed book (and when its book was written); each
//     backup that follows (the open's, then every Apply's): wall time to the
//     zip in place, the processor time the program used meanwhile, the zip's
//     size; at last what the quit left in the temporary folder.
//   OpenBench viewer --url URL [--reloads N] [--size WxH]
//     The anchor: a bare web view in a window of the preview pane's size, its
//     profile as the pane's (no cache), loading the book's viewer from URL
//     (nginx), to page 1 shown, timed from the load and from the program's
//     start; then N reloads, each to page 1 shown.
//
// "Page 1 shown": the viewer's page-1 image (the one it marks for element
// timing) has arrived and decoded in a document loaded after the press.
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "book/AutoSaveProject.h"
#include "book/FlashTemplate.h"
#include "platform/AppPaths.h"
#include "bench/support/WindowBench.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/PreviewWebPage.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/SorvaneAppDelegate.h"

#include <QApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <cstdio>
#include <functional>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {
// The bare viewer's whole way to its first page, the web engine's start included.
QElapsedTimer sinceProgramStart;

const QString kPageOneShown = QStringLiteral(R"((function () {
  if (window.svBenchEarlier) return false;
  return Array.prototype.some.call(document.querySelectorAll('img[elementtiming="sv-page"]'), function (image) {
    if (!image.complete || !image.naturalWidth) return false;
    if (image.classList.contains('sv-splash')) return true;
    var page = image.closest('[data-page]');
    return page !== null && page.getAttribute('data-page') === '1';
  });
})())");

QString option(const QStringList &arguments, const QString &name, const QString &fallback = {})
{
    const qsizetype at = arguments.indexOf(name);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : fallback;
}

// Asks the page, again and again, whether page 1 of a new document is shown.
class PageOneWatch
{
public:
    explicit PageOneWatch(std::function<QWebEnginePage *()> page) : m_page(std::move(page)) {}

    // Marks the document shown now, so that only a later one counts.
    void markEarlier()
    {
        bool marked = false;
        if (QWebEnginePage *page = m_page())
            page->runJavaScript(QStringLiteral("window.svBenchEarlier = true"), [&](const QVariant &) { marked = true; });
        else
            marked = true;
        secondsUntil([&] { return marked; }, 10);
    }
    // Seconds from `started` until page 1 of a new document is shown.
    double secondsFrom(const QElapsedTimer &started, int limitSeconds = 600)
    {
        bool shown = false;
        bool asking = false;
        const double waited = secondsUntil([&] {
            if (shown)
                return true;
            QWebEnginePage *page = m_page();
            if (page && !asking) {
                asking = true;
                page->runJavaScript(kPageOneShown, [&](const QVariant &answer) {
                    asking = false;
                    if (answer.toBool() && !shown) {
                        shown = true;
                        m_at = started.elapsed() / 1000.0;
                    }
                });
            }
            return false;
        }, limitSeconds, 2);
        // The loop must not end while an answer is owed to this frame.
        secondsUntil([&] { return !asking; }, 10);
        return waited < 0 ? -1 : m_at;
    }

private:
    std::function<QWebEnginePage *()> m_page;
    double m_at = -1;
};

double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct FolderCount
{
    int files = 0;
    qint64 bytes = 0;       // each file's data once, however many names it has
    qint64 namedBytes = 0;  // every name's size
    qint64 sharedBytes = 0; // data of files that also have names outside the folder (the opened book's)
};

FolderCount countFolder(const QString &folder)
{
    FolderCount count;
    struct Data
    {
        qint64 size = 0;
        nlink_t links = 0;
        nlink_t namesHere = 0;
    };
    QHash<QPair<quint64, quint64>, Data> seen;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        struct stat st {};
        if (::lstat(QFile::encodeName(it.next()).constData(), &st) != 0)
            continue;
        ++count.files;
        count.namedBytes += st.st_size;
        Data &data = seen[{st.st_dev, st.st_ino}];
        data.size = st.st_size;
        data.links = st.st_nlink;
        ++data.namesHere;
    }
    for (const Data &data : std::as_const(seen)) {
        count.bytes += data.size;
        if (data.links > data.namesHere)
            count.sharedBytes += data.size;
    }
    return count;
}

void printCount(const char *what, const FolderCount &count)
{
    std::printf("%s: %d files, %.1f MB of data (%.1f MB by name, %.1f MB of it shared with files elsewhere)\n", what,
                count.files, count.bytes / 1e6, count.namedBytes / 1e6, count.sharedBytes / 1e6);
}

// The backup zip's identity, to tell a new one from the one before.
QPair<qint64, qint64> zipStamp(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {0, 0};
    return {qint64(st.st_ino), qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// Waits for the backup that follows a change to put its zip in place.
void reportBackup(const char *after, const QElapsedTimer &since, double processorAtStart,
                  const QPair<qint64, qint64> &earlier)
{
    AutoSaveProject &backups = AutoSaveProject::shareInstance();
    const QString zip = backups.backupZipPath();
    const double seconds = secondsUntil([&] { return zipStamp(zip) != earlier && backups.status() == 0; }, 900);
    if (seconds < 0) {
        std::printf("backup after %s: no new zip within 900 s\n", after);
        return;
    }
    std::printf("backup after %s: %.2f s to the zip in place, %.2f s of processor time since, %.1f MB\n", after,
                since.elapsed() / 1000.0, processorSeconds() - processorAtStart, QFileInfo(zip).size() / 1e6);
}

int runApp(const QStringList &arguments)
{
    const QString book = option(arguments, QStringLiteral("--book"));
    const int applies = option(arguments, QStringLiteral("--applies"), QStringLiteral("3")).toInt();
    if (!QFileInfo(book + QStringLiteral("/files")).isDir()) {
        std::fprintf(stderr, "OpenBench app: --book must name a book folder\n");
        return 2;
    }
    int status = 0;
    {
        SorvaneAppDelegate delegate;
        delegate.startUp();
        delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
        delegate.mainWindow()->show();
        PageOneWatch watch([&]() -> QWebEnginePage * {
            return delegate.previewPane() ? delegate.previewPane()->page() : nullptr;
        });
        delegate.setIsNeedChagePage(true);
        QElapsedTimer started;
        started.start();
        if (watch.secondsFrom(started) < 0) {
            std::fprintf(stderr, "OpenBench app: the demo book was never previewed\n");
            return 1;
        }
        // The demo's backup goes first, so that the book's is timed alone.
        AutoSaveProject &backups = AutoSaveProject::shareInstance();
        secondsUntil([&] { return backups.status() == 0; }, 120);
        watch.markEarlier();
        QPair<qint64, qint64> zipBefore = zipStamp(backups.backupZipPath());
        double processorAtStart = processorSeconds();
        started.start();
        double read = -1;
        const QMetaObject::Connection readWatch = QObject::connect(
            delegate.projectCommands(), &ProjectCommands::projectOpenEnded, [&] { read = started.elapsed() / 1000.0; });
        delegate.projectCommands()->openProjectAtPath(book, ProjectCommands::Origin::User);
        const double opened = watch.secondsFrom(started);
        QObject::disconnect(readWatch);
        std::printf("open to page 1 shown: %.2f s (the book read at %.2f s)\n", opened, read);
        if (opened < 0)
            return 1;
        const QSize pane = delegate.previewPane()->size();
        std::printf("pane %dx%d\n", pane.width(), pane.height());
        printCount("temporary folder after the open", countFolder(AppPaths::privateTempBase()));
        reportBackup("the open", started, processorAtStart, zipBefore);
        printCount("temporary folder after the open's backup", countFolder(AppPaths::privateTempBase()));

        for (int apply = 0; apply < applies && status == 0; ++apply) {
            watch.markEarlier();
            zipBefore = zipStamp(backups.backupZipPath());
            processorAtStart = processorSeconds();
            // The toolbar's colour: the viewer's settings change, no page does.
            delegate.flashTemplate()->setValueOfProperty(QStringLiteral("barColor"),
                                                         apply % 2 ? QStringLiteral("0x151515") : QStringLiteral("0x203040"));
            delegate.onTemplateSettingsChanged();
            double writtenAfter = -1;
            const QMetaObject::Connection written = QObject::connect(
                &delegate.previewBuild(), &PreviewBuild::built, &delegate,
                [&] { writtenAfter = started.nsecsElapsed() / 1e9; });
            started.start();
            delegate.onApplyChange();
            const double seconds = watch.secondsFrom(started);
            QObject::disconnect(written);
            std::printf("apply %d to page 1 shown: %.2f s (preview written after %.3f s)\n", apply + 1, seconds,
                        writtenAfter);
            if (seconds < 0)
                status = 1;
            reportBackup("an apply", started, processorAtStart, zipBefore);
        }
        delegate.shutDown();
    }
    printCount("temporary folder after the quit", countFolder(AppPaths::privateTempBase()));
    return status;
}

int runViewer(const QStringList &arguments)
{
    const QUrl url(option(arguments, QStringLiteral("--url")));
    const int reloads = option(arguments, QStringLiteral("--reloads"), QStringLiteral("3")).toInt();
    const QStringList size = option(arguments, QStringLiteral("--size"), QStringLiteral("900x760")).split(QLatin1Char('x'));
    if (!url.isValid() || size.size() != 2) {
        std::fprintf(stderr, "OpenBench viewer: --url URL [--reloads N] [--size WxH]\n");
        return 2;
    }
    // Set up as the preview pane is: a private profile without a cache, so
    // every load reads the book afresh.
    QWebEngineProfile profile;
    profile.setHttpCacheType(QWebEngineProfile::NoCache);
    QWebEngineView view;
    view.setPage(new QWebEnginePage(&profile, &view));
    view.resize(size.at(0).toInt(), size.at(1).toInt());
    view.show();
    // The engine up and a page in it first, as in the program's pane.
    bool blank = false;
    QObject::connect(view.page(), &QWebEnginePage::loadFinished, [&](bool) { blank = true; });
    view.setHtml(QStringLiteral("<html><body></body></html>"));
    secondsUntil([&] { return blank; }, 60);
    QObject::disconnect(view.page(), nullptr, nullptr, nullptr);

    PageOneWatch watch([&] { return view.page(); });
    QElapsedTimer started;
    watch.markEarlier();
    started.start();
    view.load(url);
    const double opened = watch.secondsFrom(started);
    std::printf("open to page 1 shown: %.2f s (%.2f s from the program's start)\n", opened,
                sinceProgramStart.elapsed() / 1000.0);
    if (opened < 0)
        return 1;
    for (int reload = 0; reload < reloads; ++reload) {
        watch.markEarlier();
        started.start();
        view.reload();
        const double seconds = watch.secondsFrom(started);
        std::printf("reload %d to page 1 shown: %.2f s\n", reload + 1, seconds);
        if (seconds < 0)
            return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char **argv)
{
    sinceProgramStart.start();
    prepareWindowBench();
    int status = 2;
    {
        QApplication app(argc, argv);
        const QStringList arguments = app.arguments();
        const QString mode = arguments.value(1);
        if (mode == QLatin1String("app"))
            status = runApp(arguments);
        else if (mode == QLatin1String("viewer"))
            status = runViewer(arguments);
        else
            std::fprintf(stderr, "usage: OpenBench app --book FOLDER [--applies N]\n"
                                 "       OpenBench viewer --url URL [--reloads N] [--size WxH]\n");
    }
    TestEnvironment::tearDown();
    return status;
}
