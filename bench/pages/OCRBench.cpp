// OCR of a 20-page scanned book: the pages of a real manual rendered to
// grey images at 300 dpi, as a scanner gives them, recognised by the OCR
// operation with one OCR program per processor core. Run:
//   build/bench/OCRBench [benchmark options]
// The pages-per-second counter is the figure to compare.

#include "pages/FlashPage.h"
#include "pages/FlashPageSource.h"
#include "pages/OCROperation.h"
#include "pages/PDFSearch.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

namespace {
constexpr int kPages = 20;
constexpr int kFirstPage = 5;
const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
std::unique_ptr<QTemporaryDir> sandbox;

// The pages as grey PNG files; empty when pdftoppm or the manual is missing.
FlashPageSourceRef scannedPages()
{
    QProcess render;
    render.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                              QStringLiteral("-png"), QStringLiteral("-f"), QString::number(kFirstPage),
                                              QStringLiteral("-l"), QString::number(kFirstPage + kPages - 1), kManual,
                                              sandbox->filePath(QStringLiteral("page"))});
    if (!render.waitForFinished(300000) || render.exitCode() != 0)
        return nullptr;
    auto source = std::make_shared<FlashPageSource>();
    const QStringList files = QDir(sandbox->path()).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (int index = 0; index < files.size(); ++index)
        source->pages().append(FlashPage::pageForFile(sandbox->filePath(files.at(index)), index + 1));
    return source;
}

void BM_OCRScannedBook(benchmark::State &state)
{
    static const FlashPageSourceRef pages = scannedPages();
    if (!pages || pages->pages().size() != kPages) {
        state.SkipWithError("the manual could not be rendered (poppler-utils, libtasn1-doc)");
        return;
    }
    int recognised = 0;
    for (auto _ : state) {
        OCROperation operation;
        operation.setFlashPageSource(pages);
        operation.setPdfSearch(std::make_shared<PDFSearch>());
        operation.setOcrMode(OCROperation::AllPages);
        operation.setIsMSG(false);
        operation.main();
        recognised += operation.recognisedPages();
        if (!operation.failedPages().isEmpty())
            state.SkipWithError(qPrintable(operation.failedPages().join(u'\n')));
    }
    state.counters["pages/s"] = benchmark::Counter(recognised, benchmark::Counter::kIsRate);
    state.counters["cores"] = QThread::idealThreadCount();
}
BENCHMARK(BM_OCRScannedBook)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(2);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    sandbox = std::make_unique<QTemporaryDir>();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sandbox.reset();
    return 0;
}
