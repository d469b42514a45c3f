#pragma once

#include <QElapsedTimer>
#include <QString>

#include <optional>

// How far one conversion has got, from the progress notes of its page lists,
// its text extraction and its book writer: the phase it is in, what of that
// phase is done and to do, the share of the whole conversion done and the
// time left at the pace so far. Phases weigh what they cost per page, so the
// share grows with the time spent and reaches 1 only when the book is
// written. Not thread-safe: its owner serialises the calls.
class ConversionProgress
{
public:
    enum class Phase { Starting, Pages, PageSizes, Text, Writing, Done };

    struct Snapshot
    {
        Phase phase = Phase::Starting;
        int done = 0; // pages of the phase, or the writer's steps
        int total = 0;
        bool countsPages = false;
        double fraction = 0; // of the whole conversion, 0..1, never falling
        std::optional<double> secondsLeft;
    };

    // Starts the clock for a conversion with or without the search text.
    void begin(bool withText);
    // A note of a page list or of the text extraction ("type" as posted).
    void takeImport(const QString &type, int pageIndex, int totalPage);
    // A note of the writer: its step (1..16) and, within a long step, what
    // of it is done (0 of 0 when it says nothing more).
    void takeWriterStep(int step, int done, int total);
    void finish();

    Snapshot snapshot() const;
    // "pages", "page sizes", "text", "writing the book"...
    static QString phaseName(Phase phase);

private:
    // What the phase costs per page; 0 for a phase this conversion skips.
    double weightOf(Phase phase) const;
    // How far the current phase has got, 0..1.
    double phaseFraction() const;
    void enter(Phase phase);
    void update();

    bool m_withText = false;
    Phase m_phase = Phase::Starting;
    int m_done = 0;
    int m_total = 0;
    bool m_countsPages = false;
    int m_sizeListsDone = 0; // of the three page-size lists, before the current one
    double m_writerShare = 0; // of the writer's weighted steps
    double m_fraction = 0;
    QElapsedTimer m_clock;
};
