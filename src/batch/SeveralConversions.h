#pragma once

#include <QList>

#include <functional>

class QTextStream;

// Runs the conversions of several inputs, `atOnce` of them at the same time,
// and shows what they write as if they had run one after another: each one's
// text is held until the ones before it have ended, and the earliest one
// still running shows its text (its progress) as it comes. While one book is
// being written out, a phase of a single thread, the next one's pages keep
// the page tools busy, and a small book's fonts are loaded by fewer tools.
class SeveralConversions
{
public:
    // Converts input `index`, writing to `out` and `err`; returns its result.
    // Called on threads of this class's own, `atOnce` calls at a time, in the
    // order of the inputs.
    using Conversion = std::function<int(int index, QTextStream &out, QTextStream &err)>;

    // Runs conversions 0 to count - 1 and returns their results in order.
    static QList<int> run(int count, int atOnce, const Conversion &convert, QTextStream &out, QTextStream &err);
};
