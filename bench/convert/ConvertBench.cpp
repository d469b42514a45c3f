// The whole conversion of a PDF into a book, run as a user runs it
// ("sorvanestudio convert"), beside its yardstick in one run, the two taken in
// turn at the same load. Prints both times, the conversion's peak memory and
// the ratio of the medians:
//   build/bench/ConvertBench [--pdf FILE] [--copies N] [--as-images N] [--workers N] [--runs N]
//                            [--one-page | --batch N [--batch-pages P] | --all] [--program PATH]
// --pdf      the PDF, or a gzipped one (default: the valgrind manual, 397
//            text-heavy pages, from Debian's valgrind package)
// --copies   the PDF repeated N times into one (default 1)
// --as-images  an image-heavy PDF instead: the first N pages drawn at
//            150 dpi into JPEG images, each a page of a new PDF (img2pdf)
// --workers  page workers and pdftoppm processes (default: one per core)
// --runs     rounds of both, taken in turn; the medians are compared, as a
//            shared machine's speed drifts from one second to the next
//            (default 3)
// The yardstick of a whole book is pdftoppm rendering the same pages at the
// best quality's resolution and JPEG quality, one process per page worker.
// --one-page  the fixed costs: a book of the PDF's first page beside one
//            pdftoppm of that page
// --batch N  N small PDFs (P pages each, default 14, cut from the PDF one
//            after another) converted by one "convert" beside
//            "xargs -P<workers> pdftoppm", one pdftoppm per PDF
// --program  another build of the program to measure (a copy of an earlier
//            build's bin folder, say), instead of this build's
// --all      the set the program is held to, one after another: the valgrind
//            manual, gnuplot's manual (Debian's gnuplot-doc), one page and a
//            batch of 10

#include "bench/support/PdftoppmRun.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {
// The best quality level: the resolution and JPEG quality of a default book.
constexpr int kBestLevel = 0;

const QString kValgrindManual = QStringLiteral("/usr/share/doc/valgrind/valgrind_manual.pdf.gz");
const QString kGnuplotManual = QStringLiteral("/usr/share/doc/gnuplot/gnuplot.pdf");
constexpr int kAllBatchBooks = 10;

enum class Mode { WholeBook, OnePage, Batch, All };

struct Options
{
    QString pdf = kValgrindManual;
    int copies = 1;
    int asImages = 0;
    int workers = QThread::idealThreadCount();
    int runs = 3;
    Mode mode = Mode::WholeBook;
    int batchBooks = 0;
    int batchPages = 14;
    QByteArray program = QByteArrayLiteral(SV_PROGRAM_PATH);
};

// Processor time (user and system) of the processes this one has waited for.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct ConversionRun
{
    double seconds = 0;
    double cpuSeconds = 0; // the program and every tool it started
    long programPeakKb = 0; // the program itself
    long toolPeakKb = 0;    // the largest of it and the tools it started
    int exitCode = -1;
};

std::optional<Options> readOptions(int argc, char **argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--pdf") == 0 && hasValue) {
            options.pdf = QString::fromLocal8Bit(argv[++i]);
        } else if (std::strcmp(argv[i], "--copies") == 0 && hasValue) {
            options.copies = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--as-images") == 0 && hasValue) {
            options.asImages = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--workers") == 0 && hasValue) {
            options.workers = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--runs") == 0 && hasValue) {
            options.runs = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--one-page") == 0) {
            options.mode = Mode::OnePage;
        } else if (std::strcmp(argv[i], "--batch") == 0 && hasValue) {
            options.mode = Mode::Batch;
            options.batchBooks = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--batch-pages") == 0 && hasValue) {
            options.batchPages = std::max(1, std::atoi(argv[++i]));
        } else if (std::strcmp(argv[i], "--program") == 0 && hasValue) {
            options.program = argv[++i];
        } else if (std::strcmp(argv[i], "--all") == 0) {
            options.mode = Mode::All;
        } else {
            return std::nullopt;
        }
    }
    return options;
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

// A gzipped PDF unpacked once beside the bench; any other file as it is.
QString unpacked(const QString &pdf)
{
    if (!pdf.endsWith(QLatin1String(".gz")))
        return pdf;
    const QString target =
        QDir(QCoreApplication::applicationDirPath()).filePath(QFileInfo(pdf).completeBaseName());
    if (QFileInfo::exists(target))
        return target;
    QProcess gzip;
    gzip.setStandardOutputFile(target);
    gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), pdf});
    if (gzip.waitForFinished(-1) && gzip.exitStatus() == QProcess::NormalExit && gzip.exitCode() == 0)
        return target;
    QFile::remove(target);
    return {};
}

// The first `pages` pages of `pdf` as page images in a PDF of their own,
// made once beside the bench.
QString imagePdf(const QString &pdf, int pages)
{
    const QString made = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("convert-bench-%1-images%2.pdf")
                                           .arg(QFileInfo(pdf).completeBaseName())
                                           .arg(pages));
    if (QFileInfo::exists(made))
        return made;
    QTemporaryDir images;
    const QString prefix = images.filePath(QStringLiteral("page"));
    if (!images.isValid()
        || !runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-jpeg"),
                                                 QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                                 QString::number(pages), pdf, prefix}))
        return {};
    QStringList arguments;
    for (const QString &name : QDir(images.path()).entryList({QStringLiteral("page-*.jpg")}, QDir::Files, QDir::Name))
        arguments.append(images.filePath(name));
    arguments << QStringLiteral("-o") << made;
    return runTool(QStringLiteral("img2pdf"), arguments) ? made : QString();
}

// The PDF repeated `copies` times, or its pages as images, made once beside the bench.
QString benchPdf(const Options &options)
{
    const QString pdf = unpacked(options.pdf);
    if (!pdf.isEmpty() && options.asImages > 0)
        return imagePdf(pdf, options.asImages);
    if (pdf.isEmpty() || options.copies == 1)
        return pdf;
    const QString joined = QDir(QCoreApplication::applicationDirPath())
                               .filePath(QStringLiteral("convert-bench-%1x%2.pdf")
                                             .arg(QFileInfo(pdf).completeBaseName())
                                             .arg(options.copies));
    if (QFileInfo::exists(joined))
        return joined;
    QStringList arguments = {QStringLiteral("--empty"), QStringLiteral("--pages")};
    for (int i = 0; i < options.copies; ++i)
        arguments.append(pdf);
    arguments << QStringLiteral("--") << joined;
    return runTool(QStringLiteral("qpdf"), arguments) ? joined : QString();
}

int pageCountOf(const QString &pdf)
{
    QString pages;
    return runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}, &pages) ? pages.trimmed().toInt()
                                                                                          : 0;
}

QString freshFolder(const QString &name)
{
    const QString folder = TestEnvironment::homePath() + QLatin1Char('/') + name;
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// Pages first..last of `pdf` as a PDF of their own, made once beside the bench.
QString cutPdf(const QString &pdf, int first, int last)
{
    const QString made = QDir(QCoreApplication::applicationDirPath())
                             .filePath(QStringLiteral("convert-bench-%1-pages%2-%3.pdf")
                                           .arg(QFileInfo(pdf).completeBaseName())
                                           .arg(first)
                                           .arg(last));
    if (QFileInfo::exists(made))
        return made;
    return runTool(QStringLiteral("qpdf"), {QStringLiteral("--empty"), QStringLiteral("--pages"), pdf,
                                            QStringLiteral("%1-%2").arg(first).arg(last), QStringLiteral("--"), made})
               ? made
               : QString();
}

// Runs the program as a user would and measures it with its tools: the wait
// for it gives its own peak memory, the children's usage afterwards the
// largest of every process it started and collected.
ConversionRun runConversion(const QByteArray &program, const QStringList &pdfs, int workers)
{
    ConversionRun result;
    const QString out = freshFolder(QStringLiteral("book"));
    QList<QByteArray> texts = {program, QByteArrayLiteral("convert")};
    for (const QString &pdf : pdfs)
        texts.append(QFile::encodeName(pdf));
    texts << QByteArrayLiteral("--out") << QFile::encodeName(out) << QByteArrayLiteral("--threads")
          << QByteArray::number(workers);
    std::vector<char *> arguments;
    for (QByteArray &text : texts)
        arguments.push_back(text.data());
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its progress lines would only slow it down on a terminal.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, arguments.front(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
                        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    result.programPeakKb = usage.ru_maxrss;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    result.toolPeakKb = children.ru_maxrss;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

using Yardstick = std::function<bool(const QString &folder)>;

struct YardstickRun
{
    double seconds = 0;
    double cpuSeconds = 0;
};

// The yardstick's wall and processor time, or nothing when it failed.
std::optional<YardstickRun> timeYardstick(const Yardstick &yardstick)
{
    const QString folder = freshFolder(QStringLiteral("pdftoppm"));
    const double cpuBefore = childrenCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    if (!yardstick(folder))
        return std::nullopt;
    return YardstickRun{double(clock.nsecsElapsed()) / 1e9, childrenCpuSeconds() - cpuBefore};
}

// One pdftoppm per PDF, `workers` at a time, as xargs -P runs them.
bool runXargsPdftoppm(const QStringList &pdfs, int workers, const QString &folder)
{
    QProcess xargs;
    xargs.start(QStringLiteral("xargs"),
                {QStringLiteral("-P"), QString::number(workers), QStringLiteral("-I{}"), QStringLiteral("sh"),
                 QStringLiteral("-c"),
                 QStringLiteral("exec pdftoppm -r %1 -jpeg -jpegopt quality=%2 \"$1\" \"$2/$(basename \"$1\" .pdf)\"")
                     .arg(ImageUtility::getImageDPIByLevel(kBestLevel))
                     .arg(ImageUtility::getImageQualityByLevel(kBestLevel)),
                 QStringLiteral("pdftoppm"), QStringLiteral("{}"), folder});
    xargs.write(QFile::encodeName(pdfs.join(QLatin1Char('\n'))) + '\n');
    xargs.closeWriteChannel();
    return xargs.waitForFinished(-1) && xargs.exitStatus() == QProcess::NormalExit && xargs.exitCode() == 0;
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString listOf(const std::vector<double> &values)
{
    QStringList texts;
    for (const double value : values)
        texts.append(QString::number(value, 'f', 2));
    return texts.join(QLatin1Char(' '));
}

// One measurement: the conversion of `pdfs` and its yardstick, taken in turn
// `runs` times. False when either failed.
bool measure(const QString &title, const QStringList &pdfs, const Yardstick &yardstick, const QString &yardstickName,
             const Options &options)
{
    std::printf("%s\n", qPrintable(title));
    std::fflush(stdout);
    std::vector<double> conversions;
    std::vector<double> yardsticks;
    std::vector<double> conversionCpu;
    std::vector<double> yardstickCpu;
    long programPeakKb = 0;
    long toolPeakKb = 0;
    for (int run = 0; run < options.runs; ++run) {
        const ConversionRun conversion = runConversion(options.program, pdfs, options.workers);
        if (conversion.exitCode != 0) {
            std::fprintf(stderr, "ConvertBench: the conversion failed (exit status %d)\n", conversion.exitCode);
            return false;
        }
        const std::optional<YardstickRun> anchor = timeYardstick(yardstick);
        if (!anchor) {
            std::fprintf(stderr, "ConvertBench: pdftoppm failed\n");
            return false;
        }
        conversions.push_back(conversion.seconds);
        yardsticks.push_back(anchor->seconds);
        conversionCpu.push_back(conversion.cpuSeconds);
        yardstickCpu.push_back(anchor->cpuSeconds);
        programPeakKb = std::max(programPeakKb, conversion.programPeakKb);
        toolPeakKb = std::max(toolPeakKb, conversion.toolPeakKb);
    }
    const double conversion = medianOf(conversions);
    const double anchor = medianOf(yardsticks);
    std::printf("  conversion  %7.2f s   (median of %s)   peak memory: program %ld MB, largest process %ld MB\n",
                conversion, qPrintable(listOf(conversions)), programPeakKb / 1024, toolPeakKb / 1024);
    std::printf("  pdftoppm    %7.2f s   (median of %s; %s, -r %d -jpeg -jpegopt quality=%d)\n", anchor,
                qPrintable(listOf(yardsticks)), qPrintable(yardstickName), ImageUtility::getImageDPIByLevel(kBestLevel),
                ImageUtility::getImageQualityByLevel(kBestLevel));
    std::printf("  ratio       %7.2f\n", conversion / anchor);
    // On a busy machine the wall times swing with the load; the processor
    // time both spend swings far less.
    const double cpu = medianOf(conversionCpu);
    const double anchorCpu = medianOf(yardstickCpu);
    std::printf("  processor   %7.2f s against %.2f s (medians of user and system time), ratio %.2f\n", cpu,
                anchorCpu, cpu / anchorCpu);
    std::fflush(stdout);
    return true;
}

bool measureWholeBook(const Options &options)
{
    const QString pdf = benchPdf(options);
    const int pageCount = pdf.isEmpty() ? 0 : pageCountOf(pdf);
    if (pageCount == 0) {
        std::fprintf(stderr, "ConvertBench: cannot read the PDF %s\n", qPrintable(options.pdf));
        return false;
    }
    return measure(QStringLiteral("%1: %2 pages, %3 workers")
                       .arg(QFileInfo(pdf).fileName())
                       .arg(pageCount)
                       .arg(options.workers),
                   {pdf},
                   [&](const QString &folder) {
                       return runPdftoppmShares(pdf, kBestLevel, pageCount, options.workers, folder);
                   },
                   QStringLiteral("%1 processes").arg(options.workers), options);
}

bool measureOnePage(const Options &options)
{
    const QString whole = unpacked(options.pdf);
    const QString pdf = whole.isEmpty() ? QString() : cutPdf(whole, 1, 1);
    if (pdf.isEmpty()) {
        std::fprintf(stderr, "ConvertBench: cannot cut a page of %s\n", qPrintable(options.pdf));
        return false;
    }
    return measure(QStringLiteral("one page of %1, %2 workers").arg(QFileInfo(whole).fileName()).arg(options.workers),
                   {pdf},
                   [&](const QString &folder) {
                       auto process = startPdftoppm(pdf, kBestLevel, 1, 1, folder);
                       return process->waitForFinished(-1) && process->exitStatus() == QProcess::NormalExit
                              && process->exitCode() == 0;
                   },
                   QStringLiteral("1 process"), options);
}

bool measureBatch(const Options &options, int books)
{
    const QString whole = unpacked(options.pdf);
    const int pageCount = whole.isEmpty() ? 0 : pageCountOf(whole);
    if (pageCount < books * options.batchPages) {
        std::fprintf(stderr, "ConvertBench: %s has too few pages for %d books of %d\n", qPrintable(options.pdf),
                     books, options.batchPages);
        return false;
    }
    QStringList pdfs;
    for (int book = 0; book < books; ++book) {
        const QString pdf = cutPdf(whole, book * options.batchPages + 1, (book + 1) * options.batchPages);
        if (pdf.isEmpty())
            return false;
        pdfs.append(pdf);
    }
    return measure(QStringLiteral("a batch of %1 PDFs of %2 pages from %3, %4 workers")
                       .arg(books)
                       .arg(options.batchPages)
                       .arg(QFileInfo(whole).fileName())
                       .arg(options.workers),
                   pdfs, [&](const QString &folder) { return runXargsPdftoppm(pdfs, options.workers, folder); },
                   QStringLiteral("xargs -P%1, one pdftoppm per PDF").arg(options.workers), options);
}

bool measureAll(Options options)
{
    bool ok = true;
    for (const QString &manual : {kValgrindManual, kGnuplotManual}) {
        options.pdf = manual;
        ok = measureWholeBook(options) && ok;
    }
    options.pdf = kValgrindManual;
    ok = measureOnePage(options) && ok;
    return measureBatch(options, kAllBatchBooks) && ok;
}
} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr, "usage: ConvertBench [--pdf FILE] [--copies N] [--as-images N] [--workers N] [--runs N]\n"
                             "                    [--one-page | --batch N [--batch-pages P] | --all] [--program PATH]\n");
        return 64;
    }
    // The program finds its tools and resources beside it: another build is
    // measured with its own, not this build's that the sandbox would name.
    if (options->program != QByteArrayLiteral(SV_PROGRAM_PATH))
        qputenv("SORVANE_RESOURCE_DIR", QFileInfo(QFile::decodeName(options->program)).absolutePath().toLocal8Bit());
    // The program's per-user and temporary folders point into a sandbox, as in the tests.
    TestEnvironment::setUp();
    QCoreApplication app(argc, argv);
    bool ok = false;
    switch (options->mode) {
    case Mode::WholeBook:
        ok = measureWholeBook(*options);
        break;
    case Mode::OnePage:
        ok = measureOnePage(*options);
        break;
    case Mode::Batch:
        ok = measureBatch(*options, options->batchBooks);
        break;
    case Mode::All:
        ok = measureAll(*options);
        break;
    }
    TestEnvironment::tearDown();
    return ok ? 0 : 1;
}
