// The live preview as the user waits for it: a PDF imported through the main
// window's import dialog, the time from its OK until the new pages are in and
// until their first preview is loaded in the pane, then the time from a template change (one that redraws no page) to
// the reloaded pane. Prints each time and the medians of the changes:
//   build/bench/PreviewBench [--pdf FILE] [--pages N] [--changes N]
// --pdf      the PDF, or a gzipped one (default: the valgrind manual)
// --pages    its first N pages make the book (default 300)
// --changes  template changes measured (default 5)
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "book/FlashTemplate.h"
#include "bench/support/WindowBench.h"
#include "support/TestEnvironment.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PreviewBuild.h"
#include "ui/main/PreviewPane.h"
#include "ui/main/ProjectCommands.h"
#include "ui/main/SorvaneAppDelegate.h"
#include "ui/pages/ImportWindowDelegate.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace {
struct Options
{
    QString pdf = QStringLiteral("/usr/share/doc/valgrind/valgrind_manual.pdf.gz");
    int pages = 300;
    int changes = 5;
};

std::optional<Options> readOptions(const QStringList &arguments)
{
    Options options;
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        const QString &name = arguments.at(i);
        const QString &value = arguments.at(i + 1);
        if (name == QLatin1String("--pdf"))
            options.pdf = value;
        else if (name == QLatin1String("--pages"))
            options.pages = value.toInt();
        else if (name == QLatin1String("--changes"))
            options.changes = value.toInt();
        else
            return std::nullopt;
    }
    if (arguments.size() % 2 == 0 || options.pages < 1 || options.changes < 1)
        return std::nullopt;
    return options;
}

bool run(const QString &program, const QStringList &arguments, const QString &output = {})
{
    QProcess process;
    if (!output.isEmpty())
        process.setStandardOutputFile(output);
    process.start(program, arguments);
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The first `pages` pages of the PDF (unpacked when gzipped), made once
// beside the bench.
QString benchPdf(const Options &options)
{
    const QString folder = QCoreApplication::applicationDirPath();
    QString pdf = options.pdf;
    if (pdf.endsWith(QLatin1String(".gz"))) {
        pdf = QDir(folder).filePath(QFileInfo(pdf).completeBaseName());
        if (!QFileInfo::exists(pdf) && !run(QStringLiteral("gzip"), {QStringLiteral("-dc"), options.pdf}, pdf))
            return {};
    }
    const QString cut = QDir(folder).filePath(
        QStringLiteral("preview-bench-%1-%2.pdf").arg(QFileInfo(pdf).completeBaseName()).arg(options.pages));
    if (QFileInfo::exists(cut))
        return cut;
    return run(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), pdf,
                                        QStringLiteral("1-%1").arg(options.pages), QStringLiteral("--"), cut})
        ? cut
        : QString();
}

// Waits for the next build to end and its book to load in the pane.
double secondsToLoadedPane(SorvaneAppDelegate &delegate)
{
    bool loaded = false;
    std::optional<QMetaObject::Connection> watch;
    const double seconds = secondsUntil([&] {
        if (!watch && delegate.previewPane())
            watch = QObject::connect(delegate.previewPane(), &PreviewPane::loadFinished, [&](bool ok) { loaded = ok; });
        return loaded;
    }, 1800);
    if (watch)
        QObject::disconnect(*watch);
    return seconds;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}
} // namespace

int main(int argc, char **argv)
{
    prepareWindowBench();
    int status = 0;
    {
        QApplication app(argc, argv);
        const std::optional<Options> options = readOptions(app.arguments());
        if (!options) {
            std::fprintf(stderr, "usage: PreviewBench [--pdf FILE] [--pages N] [--changes N]\n");
            return 2;
        }
        const QString pdf = benchPdf(*options);
        if (pdf.isEmpty()) {
            std::fprintf(stderr, "PreviewBench: the PDF could not be made from %s\n", qPrintable(options->pdf));
            return 1;
        }
        SorvaneAppDelegate delegate;
        delegate.startUp();
        delegate.mainWindow()->setGeometry(0, 0, 1280, 800);
        delegate.mainWindow()->show();
        // The demo book's preview first, so the pane exists as after any start.
        delegate.setIsNeedChagePage(true);
        if (secondsToLoadedPane(delegate) < 0) {
            std::fprintf(stderr, "PreviewBench: the demo book was never previewed\n");
            return 1;
        }

        std::printf("%s: %d pages\n", qPrintable(QFileInfo(pdf).fileName()), options->pages);
        const FlashPageSourceRef demo = delegate.flashPageSource();
        // The import dialog, confirmed as it comes up: the time runs from its OK.
        QElapsedTimer sinceOk;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto *dialog = qobject_cast<ImportWindowDelegate *>(QApplication::activeModalWidget())) {
                answer.stop();
                dialog->setImportFile(pdf);
                sinceOk.start();
                dialog->accept();
            }
        });
        answer.start(20);
        delegate.projectCommands()->importPdfWithChoices();
        secondsUntil([&] { return delegate.flashPageSource() != demo; }, 1800);
        const double imported = sinceOk.isValid() ? sinceOk.elapsed() / 1000.0 : -1;
        if (delegate.flashPageSource()->pages().size() != options->pages)
            std::printf("the import made %d pages\n", int(delegate.flashPageSource()->pages().size()));
        const double firstPreview = secondsToLoadedPane(delegate);
        std::printf("import, from OK to the new pages: %.2f s\nthen the first preview loaded: %.2f s\n"
                    "from OK to the refreshed preview: %.2f s\n",
                    imported, firstPreview, imported + firstPreview);
        if (imported < 0 || firstPreview < 0)
            status = 1;

        std::vector<double> changes;
        for (int change = 0; change < options->changes && status == 0; ++change) {
            // The toolbar's colour: the viewer's settings change, no page does.
            delegate.flashTemplate()->setValueOfProperty(QStringLiteral("barColor"),
                                                         change % 2 ? QStringLiteral("0x151515") : QStringLiteral("0x203040"));
            delegate.onTemplateSettingsChanged();
            delegate.onApplyChange();
            const double seconds = secondsToLoadedPane(delegate);
            std::printf("template change %d to the reloaded pane: %.2f s\n", change + 1, seconds);
            if (seconds < 0)
                status = 1;
            changes.push_back(seconds);
        }
        if (!changes.empty())
            std::printf("median of %zu template changes: %.2f s\n", changes.size(), median(changes));
        delegate.shutDown();
    }
    TestEnvironment::tearDown();
    return status;
}
