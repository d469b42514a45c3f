// Renders every page of a multi-hundred-page PDF at import quality level 0
// with its normal, thumbnail and phone records, through our page-image tool,
// and the same pages with pdftoppm at the same resolution, JPEG quality and
// number of parallel processes. Run:
//   build/bench/PagesBench [--pages=N] [benchmark options]
// The pages-per-second counter is the figure to compare.

#include "core/ImageUtility.h"
#include "pages/FlashPageSourcePDF.h"
#include "pages/support/PdfFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include "bench/support/PdftoppmRun.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <functional>
#include <memory>

namespace {
constexpr int kLevel = 0;
int pageCount = 400;
QString benchPdf;
std::unique_ptr<QTemporaryDir> sandbox;

// Where the rendered files go: a private folder per run, removed afterwards.
QString freshOutputFolder()
{
    const QString folder = sandbox->filePath(QStringLiteral("out"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

void reportPages(benchmark::State &state, int pages)
{
    state.counters["pages"] = pages;
    state.counters["pages/s"] = benchmark::Counter(pages, benchmark::Counter::kIsRate);
}

// Pages, normal pages, phone pages and thumbnails, as an import with the JPG
// engine makes them, on `workers` page workers (one serving tool each).
void BM_TollvanePages(benchmark::State &state)
{
    const int workers = static_cast<int>(state.range(0));
    int made = 0;
    for (auto _ : state) {
        FlashPageSourcePDF source(benchPdf, QStringLiteral("ALL"), ImageUtility::getImageDPIByLevel(kLevel),
                                  ImageUtility::getImageQualityByLevel(kLevel), QString());
        source.setProcessFlag(false);
        source.setMultThreadLimit(workers);
        source.generateMultThread(FlashPageSourcePDF::RenderJPG, FlashPageSourcePDF::Pages, false);
        source.generateNormalPages();
        source.generatePhonePages();
        source.generateThumbPages();
        made = static_cast<int>(source.thumbPages().size());
        state.PauseTiming();
        if (made != pageCount || static_cast<int>(source.phonePages().size()) != pageCount)
            state.SkipWithError("not every page was made");
        QDir(source.toPageConverter()->converterWorkFolder()).removeRecursively();
        state.ResumeTiming();
    }
    reportPages(state, made);
}

bool finishedWell(QProcess &process)
{
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Times `round` (given the number of workers and an empty output folder) once
// per iteration and reports the pages per second.
void timeRounds(benchmark::State &state, const std::function<bool(int, const QString &)> &round)
{
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshOutputFolder();
        state.ResumeTiming();
        if (!round(workers, folder))
            state.SkipWithError("pdftoppm failed");
    }
    reportPages(state, pageCount);
}

// pdftoppm over the same pages: each of `workers` processes renders one
// contiguous share of them (one start per share: its best case).
void BM_Pdftoppm(benchmark::State &state)
{
    timeRounds(state, [](int workers, const QString &folder) {
        return runPdftoppmShares(benchPdf, kLevel, pageCount, workers, folder);
    });
}

// pdftoppm started once per page, `workers` at a time: the price of one tool
// start per page, which the page workers avoid by keeping a serving tool each.
void BM_PdftoppmPerPage(benchmark::State &state)
{
    timeRounds(state, [](int workers, const QString &folder) {
        std::vector<std::unique_ptr<QProcess>> running;
        bool ok = true;
        for (int page = 1; page <= pageCount; ++page) {
            if (static_cast<int>(running.size()) == workers) {
                ok = finishedWell(*running.front()) && ok;
                running.erase(running.begin());
            }
            running.push_back(startPdftoppm(benchPdf, kLevel, page, page, folder));
        }
        for (auto &process : running)
            ok = finishedWell(*process) && ok;
        return ok;
    });
}

void workerCounts(benchmark::internal::Benchmark *bench)
{
    bench->Arg(5)->Arg(QThread::idealThreadCount())->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}

BENCHMARK(BM_TollvanePages)->Apply(workerCounts);
BENCHMARK(BM_Pdftoppm)->Apply(workerCounts);
BENCHMARK(BM_PdftoppmPerPage)->Apply(workerCounts);

// The book: text pages with vector art, made once and kept beside the bench.
bool prepareBenchPdf(const QString &folder)
{
    benchPdf = QDir(folder).filePath(QStringLiteral("pages-bench-%1.pdf").arg(pageCount));
    if (QFileInfo::exists(benchPdf))
        return true;
    const QList<QSizeF> sizes(pageCount, QSizeF(612, 792));
    return PdfFixtures::writePdf(benchPdf, sizes);
}

// The bench runs in a sandbox of its own: the program's per-user folders,
// log and private temporary folder all point into it.
void enterSandbox()
{
    sandbox = std::make_unique<QTemporaryDir>();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString path = sandbox->filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, QFile::encodeName(path));
    }
    if (!qEnvironmentVariableIsSet("SORVANE_RESOURCE_DIR"))
        qputenv("SORVANE_RESOURCE_DIR", SV_BENCH_TOOLS_DIR);
}
} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            pageCount = std::max(1, std::atoi(argv[i] + 8));
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    enterSandbox();
    QGuiApplication app(argc, argv);
    if (!prepareBenchPdf(QCoreApplication::applicationDirPath())) {
        fprintf(stderr, "cannot write the bench PDF\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
