#pragma once

#include <QList>
#include <QString>

// The page-range text of an import as the user types it: numbers and spans
// ("1-3") separated by commas. Which pages a text selects is
// FlashPageSource::pageListFromRange(); this class keeps the field clean and
// says back what was selected.
class PageRangeText
{
public:
    // The text with everything but the digits, "," and "-" taken out, in order.
    static QString filtered(const QString &typed);
    // What an import is given: "ALL" for range type 0 (all pages), else the text.
    static QString rangeFor(int rangeType, const QString &text);
    // The pages of the range in the PDF's `total` pages; empty when it selects none.
    static QList<int> selectedPages(int rangeType, const QString &text, int total);
    // Ascending page numbers written back as a range text, runs joined by "-"
    // ("1-3,5,8-10"); empty for no pages.
    static QString summary(const QList<int> &pages);
};
