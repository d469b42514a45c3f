/*
 * Turns progress maps into text and decides when that text is worth writing. Each call to show
 * goes down one of two paths, fixed at construction: a terminal gets one line redrawn in place,
 * other output gets whole lines at phase starts and quarter marks. Both paths take their wording
 * from describe and remember the last phase shown, so calls that bring nothing new write nothing.
 * A call to finish after the last show closes the terminal line.
 */
#include "batch/ConversionProgressPrinter.h"

#include <QTextStream>

#include <cmath>

namespace {
// A terminal line is redrawn at most this often, unless the phase changes.
constexpr qint64 kRedrawMs = 100;

QString timeLeft(const QString &seconds)
{
    bool ok = false;
    const double value = seconds.toDouble(&ok);
    if (!ok || value < 0)
        return {};
    // Rounds up, so 0.3 s reads as 1 s and 59.2 s as "about 1 min 00 s left"; only an exact zero
    // gives "less than 1 s left".
    const int whole = int(std::ceil(value));
    if (whole < 1)
        return QStringLiteral("less than 1 s left");
    if (whole < 60)
        return QStringLiteral("about %1 s left").arg(whole);
    return QStringLiteral("about %1 min %2 s left").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

int valueOf(const QVariantMap &progress, const char *key)
{
    return progress.value(QLatin1String(key)).toInt();
}
} // namespace

// The stream is held by reference and must outlive the printer.
ConversionProgressPrinter::ConversionProgressPrinter(QTextStream &out, bool isTerminal)
    : m_out(out), m_isTerminal(isTerminal)
{
}

QString ConversionProgressPrinter::describe(const QVariantMap &progress)
{
    QString text = progress.value(QStringLiteral("phase")).toString();
    // The key "index" carries the whole conversion's percentage, not a page number.
    const int percent = valueOf(progress, "index");
    if (percent >= 100)
        return text + QStringLiteral(", 100%");
    const int total = valueOf(progress, "total");
    if (total > 0) {
        const int done = valueOf(progress, "done");
        text += progress.value(QStringLiteral("unit")).toString() == QLatin1String("steps")
                    ? QStringLiteral(": step %1 of %2").arg(done).arg(total)
                    : QStringLiteral(": %1 of %2 pages").arg(done).arg(total);
    }
    text += QStringLiteral(", %1%").arg(percent);
    const QString left = timeLeft(progress.value(QStringLiteral("secondsLeft")).toString());
    if (!left.isEmpty())
        text += QStringLiteral(", ") + left;
    return text;
}

void ConversionProgressPrinter::show(const QVariantMap &progress)
{
    if (m_isTerminal)
        showOnTerminal(progress);
    else
        showAsLines(progress);
}

void ConversionProgressPrinter::showOnTerminal(const QVariantMap &progress)
{
    const QString phase = progress.value(QStringLiteral("phase")).toString();
    const bool newPhase = phase != m_phase;
    // A phase change skips the wait, so a short phase still shows up.
    if (!newPhase && m_sinceDrawn.isValid() && m_sinceDrawn.elapsed() < kRedrawMs)
        return;
    const QString line = describe(progress);
    if (line == m_lastLine)
        return;
    m_phase = phase;
    m_lastLine = line;
    m_sinceDrawn.start();
    // Back to the line's start, clear it, write the new state.
    m_out << "\r\033[K" << line;
    m_out.flush();
}

void ConversionProgressPrinter::showAsLines(const QVariantMap &progress)
{
    const QString phase = progress.value(QStringLiteral("phase")).toString();
    const int total = valueOf(progress, "total");
    // Integer division gives the quarters completed: of 397 pages, page 99 gives 396 / 397 = 0 and
    // page 100 gives 400 / 397 = 1. An unknown total counts as quarter 0.
    const int quarter = total > 0 ? std::min(4, valueOf(progress, "done") * 4 / total) : 0;
    // A new phase prints whatever its quarter, which also lets m_quarter fall back; a jump over
    // several quarters prints one line.
    if (phase == m_phase && quarter <= m_quarter)
        return;
    m_phase = phase;
    m_quarter = quarter;
    m_out << describe(progress) << '\n';
    m_out.flush();
}

void ConversionProgressPrinter::finish()
{
    // Plain lines already end in a line break, and a terminal never drawn on needs none.
    if (m_isTerminal && !m_lastLine.isEmpty()) {
        m_out << '\n';
        m_out.flush();
    }
}
