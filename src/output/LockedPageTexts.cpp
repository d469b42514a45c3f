/*
 * Splits the page texts in two: openEntries gives the list for the search script, lockedScript the
 * sealed rest. Both go by list position, and isLocked decides for both, so a text left out of the
 * one is found in the other. Neither changes the pages it was given.
 */
#include "output/LockedPageTexts.h"

#include "book/LockedData.h"
#include "core/ScriptEscape.h"
#include "output/BookConfigDocument.h"

#include <QStringList>

LockedPageTexts::LockedPageTexts(const QList<PDFTextRef> &pages, const BookSecurity *security)
    : m_pages(pages)
    , m_security(security)
{
}

QList<PDFTextRef> LockedPageTexts::openEntries() const
{
    QList<PDFTextRef> entries;
    entries.reserve(m_pages.size());
    for (int position = 0; position < m_pages.size(); ++position) {
        const PDFTextRef &page = m_pages.at(position);
        // Null entries pass through even on locked pages, as they hold no text to hide.
        if (!page || !isLocked(position)) {
            entries.append(page);
            continue;
        }
        // Keeps its place, so every later text stays at its page.
        auto empty = std::make_shared<PDFText>();
        empty->setPageIndex(page->pageIndex());
        entries.append(empty);
    }
    return entries;
}

std::optional<QString> LockedPageTexts::lockedScript() const
{
    int first = 0;
    while (first < m_pages.size() && !isLocked(first))
        ++first;
    if (first >= m_pages.size())
        return std::nullopt;
    QStringList texts;
    // Runs to the end of the list and includes open pages after the first locked one, so entry i
    // is the text of page first + 1 + i. With only page 3 of five locked, first is 2 and the texts
    // are those of pages 3, 4 and 5. A null page gives an empty text to keep the count.
    for (int position = first; position < m_pages.size(); ++position) {
        const PDFTextRef &page = m_pages.at(position);
        // Composed, as the search script writes its texts.
        texts.append(jsonStringForScript(page ? page->text().normalized(QString::NormalizationForm_C) : QString()));
    }
    // Both values are filled in by one call, so a `%2` within a page text is left alone.
    const QString plain = QStringLiteral("{\"first\":%1,\"texts\":[%2]}").arg(QString::number(first + 1), texts.join(QLatin1Char(',')));
    const auto sealed = LockedData::seal(plain.toUtf8(), *m_security);
    if (!sealed)
        return std::nullopt;
    return QStringLiteral("svLockedTexts(%1);\n").arg(sealed->scriptArguments());
}

bool LockedPageTexts::isLocked(int position) const
{
    return BookConfigDocument::isProtectedPosition(m_security, position);
}
