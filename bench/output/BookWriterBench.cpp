// Writes the book of an imported few-hundred-page PDF (its normal, thumbnail
// and phone page files stand ready, as after the import) and, beside it,
// copies the same page files plainly. The difference is the writer's own
// cost. PreviewTemplateChange rebuilds a written preview after a change that
// redraws no page, as Apply does after a colour change. Run:
//   build/bench/BookWriterBench [--pages=N] [benchmark options]

#include "book/FlashTemplate.h"
#include "output/FlashBookOutput.h"
#include "output/PageTextReuse.h"
#include "pages/FlashPageSource.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {
int pageCount = 300;
std::unique_ptr<QTemporaryDir> sandbox;
FlashPageSource source;

// One page image per page and size, each with its page number drawn in.
void makePages()
{
    const struct
    {
        FlashPageList &list;
        const char *name;
        QSize size;
    } kinds[] = {{source.normalPages(), "n", QSize(1000, 1400)},
                 {source.thumbPages(), "t", QSize(129, 180)},
                 {source.phonePages(), "m", QSize(600, 840)}};
    const QString folder = sandbox->filePath(QStringLiteral("pages"));
    QDir().mkpath(folder);
    for (const auto &kind : kinds) {
        QImage image(kind.size, QImage::Format_RGB32);
        for (int n = 1; n <= pageCount; ++n) {
            image.fill(QColor::fromHsv(n % 360, 60, 240));
            QPainter(&image).drawText(image.rect(), Qt::AlignCenter, QString::number(n));
            const QString path = QStringLiteral("%1/%2%3.jpg").arg(folder, QLatin1String(kind.name)).arg(n);
            image.save(path, "JPEG", 80);
            kind.list.append(FlashPage::pageForFile(path, n));
        }
    }
    source.pages() = source.normalPages();
}

QString freshFolder()
{
    const QString folder = sandbox->filePath(QStringLiteral("out"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    return folder;
}

// A writer of the whole book with its phone version, into `folder`.
std::unique_ptr<FlashBookOutput> bookWriter(const FlashTemplate &flashTemplate, const QString &folder)
{
    auto writer = std::make_unique<FlashBookOutput>(source, flashTemplate, folder, QString());
    writer->setOuputTheMobileFiles(true);
    writer->setIsConverBasicHtml(false);
    return writer;
}

void WriteBook(benchmark::State &state)
{
    const FlashTemplate flashTemplate;
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder();
        state.ResumeTiming();
        if (!bookWriter(flashTemplate, folder)->generateBook()) {
            state.SkipWithError("the book was not written");
            break;
        }
    }
    state.counters["pages"] = pageCount;
}

// A preview writer for `folder`, as the live preview makes one.
std::unique_ptr<FlashBookOutput> previewWriter(const FlashTemplate &flashTemplate, const QString &folder,
                                               quint32 flags, const std::shared_ptr<PageTextReuse> &reuse)
{
    auto writer = bookWriter(flashTemplate, folder);
    writer->setIsPreviewMode(true);
    writer->setPreviewChangeFlag(flags);
    writer->setPageTextReuse(reuse);
    return writer;
}

void PreviewTemplateChange(benchmark::State &state)
{
    const FlashTemplate flashTemplate;
    const QString folder = freshFolder();
    const auto reuse = std::make_shared<PageTextReuse>();
    auto first = previewWriter(flashTemplate, folder, FlashBookOutput::AllFlags, reuse);
    if (!first->generateBook()) {
        state.SkipWithError("the first preview was not written");
        return;
    }
    const QString pageFolder = first->normalPageFolder();
    for (auto _ : state) {
        auto writer = previewWriter(flashTemplate, folder, FlashBookOutput::TemplateFilesFlag, reuse);
        writer->setNormalPageFolder(pageFolder);
        if (!writer->generateBook()) {
            state.SkipWithError("the preview was not written again");
            break;
        }
    }
    state.counters["pages"] = pageCount;
}

void PlainCopy(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const QString folder = freshFolder();
        state.ResumeTiming();
        for (const FlashPageList *list : {&source.normalPages(), &source.thumbPages(), &source.phonePages()}) {
            const QString target = folder + QLatin1Char('/') + QString::number(quintptr(list));
            QDir().mkpath(target);
            for (const FlashPageRef &page : *list)
                QFile::copy(page->pageFilePath(), QStringLiteral("%1/%2.jpg").arg(target).arg(page->pageIndex()));
        }
    }
    state.counters["pages"] = pageCount;
}
} // namespace

BENCHMARK(WriteBook)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PreviewTemplateChange)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--pages=", 8) == 0)
            pageCount = std::max(1, std::atoi(argv[i] + 8));
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The shipped template lies beside the program folder of the build tree.
    if (qEnvironmentVariableIsEmpty("SORVANE_RESOURCE_DIR"))
        qputenv("SORVANE_RESOURCE_DIR", SV_BENCH_RESOURCE_DIR);
    QGuiApplication app(argc, argv);
    sandbox = std::make_unique<QTemporaryDir>();
    makePages();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sandbox.reset();
    return 0;
}
