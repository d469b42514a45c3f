#include "batch/ConversionProgress.h"

#include "output/ConvertBookNotification.h"

#include <algorithm>

namespace {
using Phase = ConversionProgress::Phase;

// What each phase costs per page, the page rendering counting 1 (as measured
// on a text-heavy manual, whose text is mostly read while its pages are
// drawn; the writer's part grows with the text).
constexpr double kPagesWeight = 1.0;
constexpr double kPageSizesWeight = 0.03;
constexpr double kTextWeight = 0.03;
constexpr double kWritingWeight = 0.15;
// The zoomed, phone and thumbnail lists.
constexpr int kSizeLists = 3;
// The writer's long step (the phone viewer's files with the search
// positions) and its share of the writer's time in steps.
constexpr int kLongWriterStep = 14;
constexpr int kLongWriterStepWeight = 8;
// Before this much of the work is done, or this soon, no time left is guessed.
constexpr double kLeastFractionForEstimate = 0.03;
constexpr qint64 kLeastMsForEstimate = 1000;

constexpr Phase kOrder[] = {Phase::Pages, Phase::PageSizes, Phase::Text, Phase::Writing};

int writerStepWeight(int step)
{
    return step == kLongWriterStep ? kLongWriterStepWeight : 1;
}

int writerStepsWeight()
{
    return ConvertBookNotification::stepCount - 1 + kLongWriterStepWeight;
}

Phase phaseOfImport(const QString &type)
{
    if (type == QLatin1String("Importing PDF Search"))
        return Phase::Text;
    if (type == QLatin1String("Generating Zoomed Page") || type == QLatin1String("Generating page for mobile")
        || type == QLatin1String("Generating thumbnail page"))
        return Phase::PageSizes;
    return Phase::Pages;
}
} // namespace

void ConversionProgress::begin(bool withText)
{
    *this = ConversionProgress();
    m_withText = withText;
    m_clock.start();
}

double ConversionProgress::weightOf(Phase phase) const
{
    switch (phase) {
    case Phase::Pages:
        return kPagesWeight;
    case Phase::PageSizes:
        return kPageSizesWeight;
    case Phase::Text:
        return m_withText ? kTextWeight : 0;
    case Phase::Writing:
        return kWritingWeight;
    case Phase::Starting:
    case Phase::Done:
        break;
    }
    return 0;
}

double ConversionProgress::phaseFraction() const
{
    const double pages = m_total > 0 ? std::clamp(double(m_done) / m_total, 0.0, 1.0) : 0;
    switch (m_phase) {
    case Phase::PageSizes:
        return (m_sizeListsDone + pages) / kSizeLists;
    case Phase::Writing:
        return m_writerShare;
    default:
        return pages;
    }
}

void ConversionProgress::enter(Phase phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    m_done = 0;
    m_total = 0;
}

void ConversionProgress::update()
{
    double before = 0;
    double all = 0;
    for (const Phase phase : kOrder) {
        all += weightOf(phase);
        if (phase < m_phase)
            before += weightOf(phase);
    }
    const double now = (before + weightOf(m_phase) * phaseFraction()) / all;
    // Phases may overlap or come back for a moment (a list started late):
    // what the user was shown never goes back.
    m_fraction = std::max(m_fraction, std::min(now, 1.0));
}

void ConversionProgress::takeImport(const QString &type, int pageIndex, int totalPage)
{
    const Phase phase = phaseOfImport(type);
    if (phase < m_phase && m_phase != Phase::Starting)
        return; // a late note of a phase already left
    // Each page-size list counts from its start again.
    if (phase == Phase::PageSizes && m_phase == Phase::PageSizes && pageIndex < m_done)
        m_sizeListsDone = std::min(m_sizeListsDone + 1, kSizeLists - 1);
    enter(phase);
    m_countsPages = true;
    m_total = std::max(totalPage, 0);
    m_done = std::clamp(pageIndex, 0, m_total);
    update();
}

void ConversionProgress::takeWriterStep(int step, int done, int total)
{
    enter(Phase::Writing);
    step = std::clamp(step, 1, ConvertBookNotification::stepCount);
    // A step's note says the steps before it are done; a long step's own
    // notes say how far it got.
    int finished = 0;
    for (int s = 1; s < step; ++s)
        finished += writerStepWeight(s);
    double within = 0;
    if (step == kLongWriterStep && total > 0)
        within = writerStepWeight(step) * std::clamp(double(done) / total, 0.0, 1.0);
    if (step == ConvertBookNotification::stepCount)
        finished = writerStepsWeight();
    m_writerShare = std::max(m_writerShare, (finished + within) / writerStepsWeight());
    m_countsPages = step == kLongWriterStep && total > 0;
    m_done = m_countsPages ? done : step;
    m_total = m_countsPages ? total : ConvertBookNotification::stepCount;
    update();
}

void ConversionProgress::finish()
{
    m_phase = Phase::Done;
    m_fraction = 1;
}

ConversionProgress::Snapshot ConversionProgress::snapshot() const
{
    Snapshot snapshot{m_phase, m_done, m_total, m_countsPages, m_fraction, std::nullopt};
    const qint64 elapsed = m_clock.isValid() ? m_clock.elapsed() : 0;
    if (m_phase != Phase::Done && m_fraction >= kLeastFractionForEstimate && elapsed >= kLeastMsForEstimate)
        snapshot.secondsLeft = elapsed / 1000.0 * (1 - m_fraction) / m_fraction;
    if (m_phase == Phase::Done)
        snapshot.secondsLeft = 0;
    return snapshot;
}

QString ConversionProgress::phaseName(Phase phase)
{
    switch (phase) {
    case Phase::Starting:
        return QStringLiteral("starting");
    case Phase::Pages:
        return QStringLiteral("pages");
    case Phase::PageSizes:
        return QStringLiteral("page sizes");
    case Phase::Text:
        return QStringLiteral("text");
    case Phase::Writing:
        return QStringLiteral("writing the book");
    case Phase::Done:
        break;
    }
    return QStringLiteral("done");
}
