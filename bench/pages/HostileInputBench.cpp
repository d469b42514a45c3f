// How long hostile files from outside take to be refused or read within
// bounds, and what they cost in memory: XML and property lists nested 200,000
// deep, a PDF outline 20,000 levels deep or sharing its children, beside a
// realistic document of the same readers for the cost of the bounds pass.
// Each of the hostile ones once took minutes or crashed; the goal is well
// under a second each and far below 1 GB.

#include "pages/FlashOutlinePDF.h"
#include "platform/PropertyList.h"
#include "platform/XmlBounds.h"
#include "platform/XmlReader.h"
#include "support/HostileInputs.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <poppler-qt6.h>

#include <sys/resource.h>

namespace {
void reportPeakMemory(benchmark::State &state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_MB"] = double(usage.ru_maxrss) / 1024.0;
}

// An outline of 5,000 entries four levels deep, as a project stores it.
QByteArray realisticOutlineXml()
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><book><ols>";
    for (int chapter = 0; chapter < 1250; ++chapter) {
        QByteArray entry = "<o><c><![CDATA[Chapter]]></c><p>1</p><u/><l>1</l><ci>";
        entry += QByteArray("<o><c>Part</c><p>2</p><u/><l>2</l><ci>").repeated(3);
        entry += QByteArray("</ci></o>").repeated(3);
        xml += entry + "</ci></o>";
    }
    return xml + "</ols></book>";
}

void BM_XmlDeepRefused(benchmark::State &state)
{
    const QByteArray deep = HostileInputs::nestedXml(200000, "a", "<book>", "") + "</book>";
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlReader::fromData(deep).path);
    reportPeakMemory(state);
}
BENCHMARK(BM_XmlDeepRefused)->Unit(benchmark::kMillisecond);

void BM_XmlUnclosedRefused(benchmark::State &state)
{
    const QByteArray unclosed = HostileInputs::unclosedXml(1000000, "<book>");
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlReader::fromData(unclosed).path);
    reportPeakMemory(state);
}
BENCHMARK(BM_XmlUnclosedRefused)->Unit(benchmark::kMillisecond);

void BM_XmlRealisticRead(benchmark::State &state)
{
    const QByteArray xml = realisticOutlineXml();
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlReader::fromData(xml).path);
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_XmlRealisticRead)->Unit(benchmark::kMillisecond);

// The bounds pass alone over the same document: what every read pays.
void BM_XmlRealisticBoundsOnly(benchmark::State &state)
{
    const QByteArray xml = realisticOutlineXml();
    for (auto _ : state)
        benchmark::DoNotOptimize(XmlBounds::refusal(xml));
    state.SetBytesProcessed(int64_t(state.iterations()) * xml.size());
}
BENCHMARK(BM_XmlRealisticBoundsOnly)->Unit(benchmark::kMillisecond);

void BM_PlistDeepRefused(benchmark::State &state)
{
    const QByteArray list = state.range(0) ? HostileInputs::nestedBinaryPlist(200000)
                                           : HostileInputs::nestedXmlPlist(200000);
    for (auto _ : state)
        benchmark::DoNotOptimize(PropertyList::fromData(list).isValid());
    reportPeakMemory(state);
}
BENCHMARK(BM_PlistDeepRefused)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Levels of one entry each (width 1) or two sharing their children (width 2).
void BM_PdfOutlineBounded(benchmark::State &state)
{
    const QByteArray pdf = HostileInputs::deepOutlinePdf(int(state.range(0)), int(state.range(1)));
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(pdf);
    if (!document) {
        state.SkipWithError("the PDF does not open");
        return;
    }
    for (auto _ : state) {
        FlashOutlinePDF outline;
        outline.loadFromPDFDocument(*document);
        benchmark::DoNotOptimize(outline.items().size());
    }
    reportPeakMemory(state);
}
BENCHMARK(BM_PdfOutlineBounded)->ArgNames({"levels", "width"})->Args({20000, 1})->Args({40, 2})->Args({12, 1})
    ->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
