/*
 * Cleans a typed page range, hands it to FlashPageSource to be turned into page numbers, and
 * writes a list of numbers back as text. The functions keep no state.
 */
#include "pages/PageRangeText.h"

#include "pages/FlashPageSource.h"

#include <QStringList>

QString PageRangeText::filtered(const QString &typed)
{
    QString kept;
    kept.reserve(typed.size());
    for (const QChar c : typed) {
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',') || c == QLatin1Char('-'))
            kept.append(c);
    }
    return kept;
}

QString PageRangeText::rangeFor(int rangeType, const QString &text)
{
    return rangeType == 0 ? QStringLiteral("ALL") : text;
}

QList<int> PageRangeText::selectedPages(int rangeType, const QString &text, int total)
{
    return FlashPageSource::pageListFromRange(rangeFor(rangeType, text), total);
}

QString PageRangeText::summary(const QList<int> &pages)
{
    QStringList runs;
    // Each pass takes one run and moves on behind it. A run grows while the next number is exactly
    // one higher, so 1, 2, 3, 5 gives "1-3,5"; a repeated number starts a run of its own.
    for (qsizetype first = 0; first < pages.size();) {
        qsizetype last = first;
        while (last + 1 < pages.size() && pages.at(last + 1) == pages.at(last) + 1)
            ++last;
        runs.append(last == first ? QString::number(pages.at(first))
                                  : QStringLiteral("%1-%2").arg(pages.at(first)).arg(pages.at(last)));
        first = last + 1;
    }
    return runs.join(QLatin1Char(','));
}
