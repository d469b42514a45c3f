// The whole conversion of a few-hundred-page PDF into an HTML book (pages at
// the best quality, links, outline, search text, book files) through the
// batch engine, beside pdftoppm rendering the same pages at the same
// resolution with as many parallel processes as the engine has workers.
// Run:
//   build/bench/ConvertBench [--source=PDF] [--copies=N] [benchmark options]
// The source PDF (default: the libtasn1 manual) is repeated N times (default 9).

#include "batch/Batch.h"
#include "core/ImageUtility.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include "bench/support/PdftoppmRun.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {
// Command 7's best quality: level 0.
constexpr int kBestQuality = 5;
constexpr int kLevel = 0;
QString sourcePdf = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
int copies = 9;
QString benchPdf;
int pageCount = 0;

QString freshFolder(const QString &name)
{
    const QString folder = TestEnvironment::homePath() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

bool runTool(const QString &program, const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    const bool ok = process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit
                    && process.exitCode() == 0;
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    return ok;
}

// The source repeated `copies` times, made once beside the bench.
bool prepareBenchPdf()
{
    if (!QFileInfo(sourcePdf).isFile())
        return false;
    benchPdf = QDir(QCoreApplication::applicationDirPath())
                   .filePath(QStringLiteral("convert-bench-%1x%2.pdf").arg(QFileInfo(sourcePdf).completeBaseName()).arg(copies));
    if (!QFileInfo::exists(benchPdf)) {
        QStringList arguments = {QStringLiteral("--empty"), QStringLiteral("--pages")};
        for (int i = 0; i < copies; ++i)
            arguments.append(sourcePdf);
        arguments << QStringLiteral("--") << benchPdf;
        if (!runTool(QStringLiteral("qpdf"), arguments))
            return false;
    }
    QString pages;
    if (!runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), benchPdf}, &pages))
        return false;
    pageCount = pages.trimmed().toInt();
    return pageCount > 0;
}

void reportPages(benchmark::State &state)
{
    state.counters["pages"] = pageCount;
    state.counters["pages/s"] = benchmark::Counter(pageCount, benchmark::Counter::kIsRate);
}

void BM_ConvertBook(benchmark::State &state)
{
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder(QStringLiteral("book"));
        state.ResumeTiming();
        Batch batch;
        batch.setThreadLimit(workers);
        batch.commandSetting(Batch::InputFile, benchPdf);
        batch.commandSetting(Batch::OutputFolder, folder);
        batch.commandSetting(Batch::OutputName, QStringLiteral("index"));
        batch.commandSetting(Batch::Quality, QString::number(kBestQuality));
        batch.StartProject();
        if (batch.returnCode() != 1)
            state.SkipWithError("the conversion failed");
    }
    reportPages(state);
}

// Each of `workers` pdftoppm processes renders one contiguous share of the pages.
void BM_Pdftoppm(benchmark::State &state)
{
    const int workers = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder(QStringLiteral("pdftoppm"));
        state.ResumeTiming();
        std::vector<std::unique_ptr<QProcess>> processes;
        for (int w = 0; w < workers; ++w) {
            const int first = w * pageCount / workers + 1;
            const int last = (w + 1) * pageCount / workers;
            if (first > last)
                continue;
            processes.push_back(startPdftoppm(benchPdf, kLevel, first, last, folder));
        }
        bool ok = true;
        for (auto &process : processes)
            ok = process->waitForFinished(-1) && process->exitCode() == 0 && ok;
        if (!ok)
            state.SkipWithError("pdftoppm failed");
    }
    reportPages(state);
}

void workers(benchmark::internal::Benchmark *bench)
{
    bench->Arg(QThread::idealThreadCount())->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
}

BENCHMARK(BM_ConvertBook)->Apply(workers);
BENCHMARK(BM_Pdftoppm)->Apply(workers);

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--source=", 9) == 0)
            sourcePdf = QString::fromLocal8Bit(argv[i] + 9);
        else if (std::strncmp(argv[i], "--copies=", 9) == 0)
            copies = std::max(1, std::atoi(argv[i] + 9));
    }
    // The program's per-user and temporary folders point into a sandbox, as in the tests.
    TestEnvironment::setUp();
    QCoreApplication app(argc, argv);
    if (!prepareBenchPdf()) {
        fprintf(stderr, "cannot make the bench PDF from %s\n", qPrintable(sourcePdf));
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TestEnvironment::tearDown();
    return 0;
}
