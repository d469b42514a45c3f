// The whole conversion of a PDF into a book, run as a user runs it
// ("sorvanestudio convert"), beside pdftoppm rendering the same pages at the
// best quality's resolution and JPEG quality with as many parallel processes
// as the conversion has page workers. Prints both times, the conversion's
// peak memory and the ratio, in one run:
//   build/bench/ConvertBench [--pdf FILE] [--copies N] [--as-images N] [--workers N] [--runs N]
// --pdf      the PDF, or a gzipped one (default: the valgrind manual, 397
//            text-heavy pages, from Debian's valgrind package)
// --copies   the PDF repeated N times into one (default 1)
// --as-images  an image-heavy PDF instead: the first N pages drawn at
//            150 dpi into JPEG images, each a page of a new PDF (img2pdf)
// --workers  page workers and pdftoppm processes (default: one per core)
// --runs     rounds of both, taken in turn; the medians are compared, as a
//            shared machine's speed drifts from one second to the next
//            (default 3)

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

struct Options
{
    QString pdf = QStringLiteral("/usr/share/doc/valgrind/valgrind_manual.pdf.gz");
    int copies = 1;
    int asImages = 0;
    int workers = QThread::idealThreadCount();
    int runs = 3;
};

struct ConversionRun
{
    double seconds = 0;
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

// Runs the program as a user would and measures it with its tools: the wait
// for it gives its own peak memory, the children's usage afterwards the
// largest of every process it started and collected.
ConversionRun runConversion(const QString &pdf, int workers)
{
    ConversionRun result;
    const QString out = freshFolder(QStringLiteral("book"));
    const QByteArray program = QByteArrayLiteral(SV_PROGRAM_PATH);
    const QByteArray input = QFile::encodeName(pdf);
    const QByteArray folder = QFile::encodeName(out);
    const QByteArray threads = QByteArray::number(workers);
    std::vector<char *> arguments = {const_cast<char *>(program.constData()), const_cast<char *>("convert"),
                                     const_cast<char *>(input.constData()),   const_cast<char *>("--out"),
                                     const_cast<char *>(folder.constData()),  const_cast<char *>("--threads"),
                                     const_cast<char *>(threads.constData()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Its progress lines would only slow it down on a terminal.
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.constData(), &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return result;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return result;
    result.seconds = double(clock.nsecsElapsed()) / 1e9;
    result.programPeakKb = usage.ru_maxrss;
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    result.toolPeakKb = children.ru_maxrss;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::optional<double> runPdftoppm(const QString &pdf, int pageCount, int workers)
{
    const QString folder = freshFolder(QStringLiteral("pdftoppm"));
    QElapsedTimer clock;
    clock.start();
    if (!runPdftoppmShares(pdf, kBestLevel, pageCount, workers, folder))
        return std::nullopt;
    return double(clock.nsecsElapsed()) / 1e9;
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
} // namespace

int main(int argc, char **argv)
{
    const std::optional<Options> options = readOptions(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: ConvertBench [--pdf FILE] [--copies N] [--as-images N] [--workers N] [--runs N]\n");
        return 64;
    }
    // The program's per-user and temporary folders point into a sandbox, as in the tests.
    TestEnvironment::setUp();
    QCoreApplication app(argc, argv);
    const QString pdf = benchPdf(*options);
    const int pageCount = pdf.isEmpty() ? 0 : pageCountOf(pdf);
    if (pageCount == 0) {
        std::fprintf(stderr, "ConvertBench: cannot read the PDF %s\n", qPrintable(options->pdf));
        return 1;
    }
    std::printf("%s: %d pages, %d workers\n", qPrintable(QFileInfo(pdf).fileName()), pageCount, options->workers);

    std::vector<double> conversions;
    std::vector<double> pdftoppms;
    long programPeakKb = 0;
    long toolPeakKb = 0;
    for (int run = 0; run < options->runs; ++run) {
        const ConversionRun conversion = runConversion(pdf, options->workers);
        if (conversion.exitCode != 0) {
            std::fprintf(stderr, "ConvertBench: the conversion failed (exit status %d)\n", conversion.exitCode);
            return 1;
        }
        const std::optional<double> pdftoppm = runPdftoppm(pdf, pageCount, options->workers);
        if (!pdftoppm) {
            std::fprintf(stderr, "ConvertBench: pdftoppm failed\n");
            return 1;
        }
        conversions.push_back(conversion.seconds);
        pdftoppms.push_back(*pdftoppm);
        programPeakKb = std::max(programPeakKb, conversion.programPeakKb);
        toolPeakKb = std::max(toolPeakKb, conversion.toolPeakKb);
    }
    const double conversion = medianOf(conversions);
    const double pdftoppm = medianOf(pdftoppms);
    std::printf("conversion  %7.2f s   (median of %s)   peak memory: program %ld MB, largest process %ld MB\n",
                conversion, qPrintable(listOf(conversions)), programPeakKb / 1024, toolPeakKb / 1024);
    std::printf("pdftoppm    %7.2f s   (median of %s; %d processes, -r %d -jpeg -jpegopt quality=%d)\n", pdftoppm,
                qPrintable(listOf(pdftoppms)), options->workers, ImageUtility::getImageDPIByLevel(kBestLevel),
                ImageUtility::getImageQualityByLevel(kBestLevel));
    std::printf("ratio       %7.2f\n", conversion / pdftoppm);
    TestEnvironment::tearDown();
    return 0;
}
