/*
 * Checks how notes from a conversion become a share done, and how progress is put into words.
 * ConversionProgress takes page counts of the import lists first and the writer's steps after
 * them, and its snapshot gives phase, counts and fraction. The printer is tested apart from it,
 * with hand-made maps of texts, once for plain lines and once for a terminal.
 */
#include "batch/ConversionProgress.h"
#include "batch/ConversionProgressPrinter.h"

#include <QTextStream>

#include <gtest/gtest.h>

namespace {
using Phase = ConversionProgress::Phase;

// takeImport is given these texts to tell the lists apart, kPages leading to Phase::Pages and
// kText to Phase::Text, so their spelling matters.
const QString kPages = QStringLiteral("Generating page");
const QString kZoomed = QStringLiteral("Generating Zoomed Page");
const QString kMobile = QStringLiteral("Generating page for mobile");
const QString kThumbs = QStringLiteral("Generating thumbnail page");
const QString kText = QStringLiteral("Importing PDF Search");

// Feeds a whole conversion of `pages` pages, the way the engine reports it,
// and collects the share done after every note.
QList<double> runThrough(ConversionProgress &progress, int pages, bool withText)
{
    // One entry for every note. Ten pages with text give 4 x 11 + 11 + 16 + 10 = 81 entries, and
    // 70 without text.
    QList<double> shares;
    const auto note = [&] { shares.append(progress.snapshot().fraction); };
    for (const QString &list : {kPages, kZoomed, kMobile, kThumbs}) {
        // Page 0 is the note that a list is about to begin, so each list gives one note more than
        // it has pages.
        for (int page = 0; page <= pages; ++page) {
            progress.takeImport(list, page, pages);
            note();
        }
    }
    if (withText) {
        for (int page = 0; page <= pages; ++page) {
            progress.takeImport(kText, page, pages);
            note();
        }
    }
    for (int step = 1; step <= 16; ++step) {
        progress.takeWriterStep(step, 0, 0);
        note();
        // Step 14 is the long one: after its opening note without counts it reports page by page.
        if (step == 14) {
            for (int page = 1; page <= pages; ++page) {
                progress.takeWriterStep(step, page, pages);
                note();
            }
        }
    }
    return shares;
}
} // namespace

TEST(ConversionProgress, TheShareRisesThroughEveryPhaseAndIsWholeOnlyAtTheWritersLastStep)
{
    for (const bool withText : {true, false}) {
        SCOPED_TRACE(withText ? "with text" : "without text");
        ConversionProgress progress;
        // begin has to be told the same as runThrough. It settles whether a share is kept for the
        // text, which must not be missing or left open at the end.
        progress.begin(withText);
        const QList<double> shares = runThrough(progress, 10, withText);
        // Equal neighbours are allowed, since the end of one list and page 0 of the next may stand
        // at the same share.
        for (qsizetype i = 1; i < shares.size(); ++i)
            EXPECT_GE(shares.at(i), shares.at(i - 1)) << i;
        // The entry before the last belongs to step 15, as only step 14 adds page notes.
        EXPECT_GT(shares.at(shares.size() - 2), 0.9);
        EXPECT_LT(shares.at(shares.size() - 2), 1.0) << "the writer's last step is still to come";
        EXPECT_EQ(shares.last(), 1.0);
        // A whole share does not yet mean the end; only finish moves the phase to Done.
        EXPECT_NE(progress.snapshot().phase, Phase::Done);
        progress.finish();
        EXPECT_EQ(progress.snapshot().fraction, 1.0);
        EXPECT_EQ(progress.snapshot().phase, Phase::Done);
    }
}

TEST(ConversionProgress, EachPhaseTakesItsShareAndTheWritersLongStepCountsItsPages)
{
    ConversionProgress progress;
    progress.begin(true);
    progress.takeImport(kPages, 5, 10);
    const ConversionProgress::Snapshot halfway = progress.snapshot();
    EXPECT_EQ(halfway.phase, Phase::Pages);
    EXPECT_EQ(halfway.done, 5);
    EXPECT_EQ(halfway.total, 10);
    EXPECT_TRUE(halfway.countsPages);
    // Rendering (with the text read beside it) is most of it, but not all.
    EXPECT_GT(halfway.fraction, 0.3);
    EXPECT_LT(halfway.fraction, 0.5);

    // The lists between are skipped, which is allowed: a note of a later phase moves the progress
    // on.
    progress.takeImport(kText, 10, 10);
    const double textDone = progress.snapshot().fraction;
    EXPECT_EQ(progress.snapshot().phase, Phase::Text);
    EXPECT_LT(textDone, 0.95) << "the writer's part is still to come";

    // The opening note of step 14 sets the base, and page 50 of 100 has to lie above it but below
    // step 15.
    progress.takeWriterStep(14, 0, 0);
    const double longStepBegun = progress.snapshot().fraction;
    progress.takeWriterStep(14, 50, 100);
    const ConversionProgress::Snapshot inLongStep = progress.snapshot();
    EXPECT_EQ(inLongStep.phase, Phase::Writing);
    EXPECT_EQ(inLongStep.done, 50);
    EXPECT_EQ(inLongStep.total, 100);
    EXPECT_TRUE(inLongStep.countsPages);
    EXPECT_GT(inLongStep.fraction, longStepBegun);
    progress.takeWriterStep(15, 0, 0);
    EXPECT_GT(progress.snapshot().fraction, inLongStep.fraction);
    // Without page counts the snapshot falls back to the step number, so done is 15 and no longer
    // counts pages.
    EXPECT_EQ(progress.snapshot().done, 15);
    EXPECT_FALSE(progress.snapshot().countsPages);
}

TEST(ConversionProgress, ALateNoteOfAnEarlierPhaseChangesNothing)
{
    ConversionProgress progress;
    progress.begin(true);
    progress.takeImport(kText, 4, 10);
    const ConversionProgress::Snapshot before = progress.snapshot();
    // A note of the page list that arrives after the text has begun must not pull phase, count or
    // share back, or the display would run backwards.
    progress.takeImport(kPages, 2, 10);
    const ConversionProgress::Snapshot after = progress.snapshot();
    EXPECT_EQ(after.phase, Phase::Text);
    EXPECT_EQ(after.done, before.done);
    EXPECT_EQ(after.fraction, before.fraction);
    // No time left is guessed this early.
    EXPECT_FALSE(after.secondsLeft.has_value());
}

TEST(ConversionProgressPrinter, PlainLinesComeAsAPhaseBeginsAndPerQuarterOfIt)
{
    QString text;
    QTextStream out(&text);
    ConversionProgressPrinter printer(out, false);
    // The printer gets its values as texts, with the percentage under "index". An empty
    // "secondsLeft" means that no estimate exists yet.
    const auto note = [](const char *phase, int done, int total, int percent, const char *left = "") {
        return QVariantMap{{QStringLiteral("phase"), QString::fromLatin1(phase)},
                           {QStringLiteral("done"), QString::number(done)},
                           {QStringLiteral("total"), QString::number(total)},
                           {QStringLiteral("unit"), QStringLiteral("pages")},
                           {QStringLiteral("index"), QString::number(percent)},
                           {QStringLiteral("secondsLeft"), QString::fromLatin1(left)}};
    };
    // These 101 notes give five lines, at 0, 25, 50, 75 and 100 pages. Halving drops the rest, so
    // page 25 shows 12% and page 75 shows 37%. The time is rounded up: 75.2 s becomes 76 s, which
    // is 1 min 16 s. Page 0 has no estimate, so its line shows no time.
    for (int page = 0; page <= 100; ++page)
        printer.show(note("pages", page, 100, page / 2, page > 10 ? "75.2" : ""));
    printer.show(note("writing the book", 16, 16, 99, "0.0"));
    // The closing line leaves out the counts although they are given.
    printer.show(note("done", 16, 16, 100));
    printer.finish();
    EXPECT_EQ(text.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              QStringList({QStringLiteral("pages: 0 of 100 pages, 0%"),
                           QStringLiteral("pages: 25 of 100 pages, 12%, about 1 min 16 s left"),
                           QStringLiteral("pages: 50 of 100 pages, 25%, about 1 min 16 s left"),
                           QStringLiteral("pages: 75 of 100 pages, 37%, about 1 min 16 s left"),
                           QStringLiteral("pages: 100 of 100 pages, 50%, about 1 min 16 s left"),
                           QStringLiteral("writing the book: 16 of 16 pages, 99%, less than 1 s left"),
                           QStringLiteral("done, 100%")}));
}

TEST(ConversionProgressPrinter, OnATerminalOneLineIsRewrittenInPlace)
{
    QString text;
    QTextStream out(&text);
    ConversionProgressPrinter printer(out, true);
    // With the unit "steps" the wording is "step 3 of 16", not "3 of 16 pages". The 4.2 s left are
    // rounded up to 5.
    printer.show({{QStringLiteral("phase"), QStringLiteral("writing the book")},
                  {QStringLiteral("done"), QStringLiteral("3")},
                  {QStringLiteral("total"), QStringLiteral("16")},
                  {QStringLiteral("unit"), QStringLiteral("steps")},
                  {QStringLiteral("index"), QStringLiteral("81")},
                  {QStringLiteral("secondsLeft"), QStringLiteral("4.2")}});
    printer.show({{QStringLiteral("phase"), QStringLiteral("done")}, {QStringLiteral("index"), QStringLiteral("100")}});
    // The carriage return goes back to the start of the line and the escape sequence clears it to
    // its end. Without the clearing, the short "done, 100%" would leave the tail of the longer
    // line visible.
    EXPECT_EQ(text, QStringLiteral("\r\033[Kwriting the book: step 3 of 16, 81%, about 5 s left\r\033[Kdone, 100%"));
    // No line break is written until finish, so that the line can be rewritten; afterwards the
    // next output starts on a line of its own.
    printer.finish();
    EXPECT_TRUE(text.endsWith(QLatin1Char('\n')));
}
