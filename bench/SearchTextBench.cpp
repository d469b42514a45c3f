// Text extraction of a few hundred pages: our extractor "Ervantix", one run
// per page on several workers, the import's own threaded extraction (a few
// pages per run), and `pdftotext -bbox` over the same file. The PDF is three copies of a Debian manual joined by
// qpdf, made on the first run.

#include "core/ToolArgumentLine.h"
#include "pages/PDFSearch.h"
#include "platform/AppPaths.h"
#include "platform/Gzip.h"
#include "platform/security/SecurityBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <benchmark/benchmark.h>

#include <algorithm>


namespace {
const QString kManual = QStringLiteral("/usr/share/doc/nettle-dev/nettle.pdf.gz");
constexpr int kCopies = 3;

QTemporaryDir &workFolder()
{
    // Created on first use and deleted with its contents when the process ends, so the joined PDF
    // is made anew in each process.
    static QTemporaryDir folder;
    return folder;
}

bool gunzip(const QString &source, const QString &target)
{
    QFile in(source);
    QFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        return false;
    const std::optional<QByteArray> data = Gzip::expand(in.readAll());
    // Comparing the sizes catches a short write as well as a failed one. Both files close on
    // return, which flushes the copy before qpdf reads it.
    return data && out.write(*data) == data->size();
}

// The joined PDF and its page count; empty when it cannot be made.
std::pair<QString, int> benchPdf()
{
    // The static makes the lambda run once for all benchmarks. A failure is kept too: later calls
    // get the same empty path and skip without trying again.
    static const std::pair<QString, int> made = [] {
        const QDir folder(workFolder().path());
        const QString single = folder.filePath(QStringLiteral("manual.pdf"));
        const QString joined = folder.filePath(QStringLiteral("joined.pdf"));
        if (!gunzip(kManual, single))
            return std::pair<QString, int>();
        QStringList arguments{QStringLiteral("--empty"), QStringLiteral("--pages")};
        for (int i = 0; i < kCopies; ++i)
            arguments << single;
        // The lone "--" ends qpdf's page list, so what follows is the output file and not another
        // input.
        arguments << QStringLiteral("--") << joined;
        if (QProcess::execute(QStringLiteral("qpdf"), arguments) != 0)
            return std::pair<QString, int>();
        QProcess info;
        info.start(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), joined});
        info.waitForFinished();
        return std::pair<QString, int>(joined, info.readAllStandardOutput().trimmed().toInt());
    }();
    return made;
}

// One extractor run for one page, its line on standard input.
bool extractPage(const QString &tool, const QByteArray &key, const QString &pdf, const QString &out, int page)
{
    ToolArgumentLine line;
    line.addPath(QStringLiteral("i"), pdf).addPath(QStringLiteral("o"), out).addNumber(QStringLiteral("r"), page);
    const auto encoded = encodeToolArguments(line.text(), key);
    QProcess process;
    process.start(tool, {QStringLiteral("-w")});
    if (!encoded || !process.waitForStarted())
        return false;
    // The tool gets two lines, the key and then the encoded arguments. Closing the channel
    // afterwards gives it end of file.
    process.write(key + '\n' + *encoded + '\n');
    process.closeWriteChannel();
    // Blocks the calling pool thread without a time limit, so each worker has one process running
    // at a time.
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

void BM_ErvantixOnWorkers(benchmark::State &state)
{
    const auto [pdf, pages] = benchPdf();
    const QString tool = QDir(AppPaths::toolsFolder()).filePath(QStringLiteral("Ervantix"));
    loadSvSecurityDylib();
    const auto key = securityGetKeyText();
    if (pdf.isEmpty() || !key || !QFile::exists(tool)) {
        state.SkipWithError("no PDF, key or Ervantix");
        return;
    }
    QThreadPool workers;
    workers.setMaxThreadCount(int(state.range(0)));
    // Atomic because the workers raise it concurrently. It adds up over all iterations, while the
    // "pages" counter is the count for a single pass.
    std::atomic<int> failed{0};
    for (auto _ : state) {
        const QString out = QDir(workFolder().path()).filePath(QStringLiteral("out"));
        // Emptied for each pass so that no output of the previous one is left. This is inside the
        // loop and so part of the measured time.
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        // The page number is captured by value, since the loop changes it while tasks still wait
        // in the queue. The rest is captured by reference.
        for (int page = 1; page <= pages; ++page)
            workers.start([&, page] {
                if (!extractPage(tool, *key, pdf, out, page))
                    ++failed;
            });
        // Has to stay inside the loop: the tasks refer to this pass's folder name, and the pass is
        // only complete when every page is done.
        workers.waitForDone();
    }
    state.counters["pages"] = pages;
    state.counters["failed"] = failed.load();
    // A rate counter is divided by the elapsed time: 300 pages over 4 iterations in 10 seconds
    // would show as 120 pages/s.
    state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
// The argument is the number of workers. Real time is needed because the work happens in other
// threads and processes, which the main thread's processor time leaves out.
BENCHMARK(BM_ErvantixOnWorkers)->Arg(1)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PDFSearchParse(benchmark::State &state)
{
    const auto [pdf, pages] = benchPdf();
    if (pdf.isEmpty()) {
        state.SkipWithError("no PDF");
        return;
    }
    qsizetype found = 0;
    for (auto _ : state) {
        PDFSearch search;
        search.setPdfFileName(pdf);
        search.setPageRange(QStringLiteral("ALL"));
        search.setIsMultThread(true);
        search.setMultThreadLimit(int(state.range(0)));
        search.parse();
        // Counts the entries whose text file is on disk, while the search object still exists. The
        // count is assigned, not added up, so the counter shows the last pass.
        found = std::count_if(search.pdfContent().cbegin(), search.pdfContent().cend(),
                              [](const PDFTextRef &text) { return QFile::exists(text->pageTextFile()); });
    }
    state.counters["pages"] = pages;
    state.counters["with text"] = double(found);
    state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PDFSearchParse)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PdftotextBbox(benchmark::State &state)
{
    const auto [pdf, pages] = benchPdf();
    if (pdf.isEmpty()) {
        state.SkipWithError("no PDF");
        return;
    }
    // Every pass writes to this same file, and each one includes the start of the process as well
    // as its work.
    const QString out = QDir(workFolder().path()).filePath(QStringLiteral("bbox.html"));
    for (auto _ : state)
        QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, out});
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(double(pages) * double(state.iterations()),
                                                   benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PdftotextBbox)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int argc, char **argv)
{
    // The application object comes first because applicationDirPath() needs it. The variable is
    // set before the benchmarks run, and a value already given by the caller is kept.
    QCoreApplication app(argc, argv);
    // The tools and the security library sit beside the resources of the build.
    if (!qEnvironmentVariableIsSet("SORVANE_RESOURCE_DIR"))
        qputenv("SORVANE_RESOURCE_DIR", QFile::encodeName(QCoreApplication::applicationDirPath() + "/../bin"));
    // Takes the benchmark library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
