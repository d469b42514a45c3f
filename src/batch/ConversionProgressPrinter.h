#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QVariantMap>

class QTextStream;

// Shows a conversion's progress (the user info of BatchOperation's
// ProcessChangeNotification) as text. On a terminal it keeps one line,
// rewritten in place, with the phase, what of it is done, the share of the
// whole and the time left. Elsewhere (a log, a pipe) it prints plain lines:
// one as a phase begins and one for each further quarter of it.
class ConversionProgressPrinter
{
public:
    ConversionProgressPrinter(QTextStream &out, bool isTerminal);

    void show(const QVariantMap &progress);
    // Ends the terminal line, so what follows starts on a line of its own.
    void finish();

    // "pages: 120 of 397 pages, 31%, about 6 s left" and the like.
    static QString describe(const QVariantMap &progress);

private:
    void showOnTerminal(const QVariantMap &progress);
    void showAsLines(const QVariantMap &progress);

    QTextStream &m_out;
    const bool m_isTerminal;
    QString m_phase;
    int m_quarter = -1;
    QString m_lastLine;
    QElapsedTimer m_sinceDrawn;
};
