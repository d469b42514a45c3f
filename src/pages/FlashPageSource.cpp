/*
 * Keeps the page lists of a book and the operations that hold them in step. Range texts become
 * sorted page numbers, and derivePages() fills a derived list from m_pages with a maker the caller
 * supplies. Records are found by their page number, not by position, so a list with gaps can still
 * be searched and filled later. The lists hold shared pointers, so each list needs records of its
 * own: renumbering a record changes it wherever it is held.
 */
#include "pages/FlashPageSource.h"

#include "pages/FailedPageList.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <vector>

namespace {
// The leading integer of a text as a C-style reader takes it: blanks skipped,
// an optional sign, then digits; no number gives 0, overflow saturates.
int leadingInteger(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        negative = text.at(i++) == QLatin1Char('-');
    // Capped one above INT_MAX so that INT_MIN can still be reached after the sign is applied; the
    // clamp at the end brings a positive value back to INT_MAX. The cap also keeps the
    // multiplication by ten within 64 bits.
    qint64 value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i)
        value = std::min<qint64>(value * 10 + (text.at(i).unicode() - '0'), qint64(INT_MAX) + 1);
    if (negative)
        value = -value;
    return int(std::clamp<qint64>(value, INT_MIN, INT_MAX));
}
} // namespace

FlashPageSource::FlashPageSource() = default;

FlashPageSource::~FlashPageSource() = default;

QList<int> FlashPageSource::pageListFromRange(const QString &range, int total)
{
    QList<int> result;
    if (total <= 0)
        return result;
    // Any case matches, but blanks do not: " ALL" is read as a number, gives 0 and selects
    // nothing.
    if (range.toUpper() == QLatin1String("ALL")) {
        for (int page = 1; page <= total; ++page)
            result.append(page);
        return result;
    }
    // One flag per page number, with slot 0 unused. Flags drop duplicates and sort at once:
    // "5,2-3,3" with a total of 4 gives 2 and 3.
    std::vector<bool> selected(size_t(total) + 1, false);
    // A span that is reversed or wholly outside the book runs no steps, so "7-3" selects nothing.
    const auto selectSpan = [&](int first, int last) {
        for (int page = std::max(first, 1); page <= std::min(last, total); ++page)
            selected[size_t(page)] = true;
    };
    for (const QString &item : range.split(QLatin1Char(','))) {
        if (!item.contains(QLatin1Char('-'))) {
            const int page = leadingInteger(item);
            selectSpan(page, page);
            continue;
        }
        // The "-" is a separator here, not a sign: "-5" splits into "" and "5", giving 0 to 5,
        // which is clamped to 1 to 5. "3-" gives 3 to 0 and selects nothing. Pieces after the
        // second are ignored.
        const QStringList pieces = item.split(QLatin1Char('-'));
        selectSpan(leadingInteger(pieces.at(0)), leadingInteger(pieces.at(1)));
    }
    for (int page = 1; page <= total; ++page) {
        if (selected[size_t(page)])
            result.append(page);
    }
    return result;
}

void FlashPageSource::generatePages() {}

void FlashPageSource::generateNormalPages() {}

void FlashPageSource::generateThumbPages() {}

void FlashPageSource::generatePhonePages() {}

FlashPageRef FlashPageSource::pageAtPosition(int position) const
{
    return position >= 0 && position < m_pages.size() ? m_pages.at(position) : nullptr;
}

FlashPageRef FlashPageSource::normalPageOfIndex(int index) const
{
    return lookup(m_normalPages, index);
}

FlashPageRef FlashPageSource::thumbPageOfIndex(int index) const
{
    return lookup(m_thumbPages, index);
}

FlashPageRef FlashPageSource::phonePageOfIndex(int index) const
{
    return lookup(m_phonePages, index);
}

// Only the public lookups by page number pass this gate; derivePages() calls pageOfIndex()
// directly and finds records even while lookups are off.
FlashPageRef FlashPageSource::lookup(const FlashPageList &list, int index) const
{
    return answersLookups() ? pageOfIndex(list, index) : nullptr;
}

// Every record up to the match is dereferenced, so a list must not hold null.
FlashPageRef FlashPageSource::pageOfIndex(const FlashPageList &list, int index)
{
    const auto found = std::find_if(list.cbegin(), list.cend(),
                                    [index](const FlashPageRef &page) { return page->pageIndex() == index; });
    return found == list.cend() ? nullptr : *found;
}

void FlashPageSource::insertAtPageIndex(FlashPageList &list, const FlashPageRef &record)
{
    // Page 3 put into a list of pages 1, 2 and 4 lands at position 2, between 2 and 4. Page 5 put
    // into a list of two goes to the end.
    list.insert(std::clamp<qsizetype>(record->pageIndex() - 1, 0, list.size()), record);
}

void FlashPageSource::deletePage(int position)
{
    if (position < 0 || position >= m_pages.size())
        return;
    for (FlashPageList *list : {&m_pages, &m_normalPages, &m_thumbPages, &m_phonePages}) {
        // A derived list may be shorter than m_pages when its generation has not finished.
        if (position < list->size())
            list->removeAt(position);
        // After the removal, the next record sits at `position`. Deleting position 1 of pages 1,
        // 2, 3 leaves 1 and 3, and the 3 becomes 2.
        for (qsizetype q = position; q < list->size(); ++q)
            list->at(q)->setPageIndex(list->at(q)->pageIndex() - 1);
    }
}

// The copy is of the base class whatever this object is, so its generation steps do nothing. The
// stop flag is not carried over.
FlashPageSourceRef FlashPageSource::deepCopy() const
{
    auto copy = std::make_shared<FlashPageSource>();
    copy->m_sourceFile = m_sourceFile;
    const std::pair<const FlashPageList *, FlashPageList *> lists[] = {
        {&m_pages, &copy->m_pages},
        {&m_normalPages, &copy->m_normalPages},
        {&m_zoomedPages, &copy->m_zoomedPages},
        {&m_thumbPages, &copy->m_thumbPages},
        {&m_phonePages, &copy->m_phonePages},
    };
    for (const auto &[from, to] : lists) {
        // The virtual copy keeps each record's own class.
        for (const FlashPageRef &page : *from)
            to->append(page->pageCopyAs());
    }
    copy->m_renderEngineType = m_renderEngineType;
    copy->m_password = m_password;
    copy->m_lastException = m_lastException;
    copy->m_taskID = m_taskID;
    return copy;
}

void FlashPageSource::derivePages(FlashPageList &list, const PageMaker &make, const PageVisitor &visit)
{
    QList<int> failed;
    for (qsizetype i = 0; i < m_pages.size() && !stop(); ++i) {
        FlashPage &page = *m_pages.at(i);
        // Visited before the check for an existing record, so pages already done are reported too.
        if (visit)
            visit(page);
        if (pageOfIndex(list, page.pageIndex()))
            continue;
        // A failure does not end the pass: the other pages are still made, and a later call tries
        // only those still missing.
        if (FlashPageRef made = make(page))
            insertAtPageIndex(list, made);
        else
            failed.append(page.pageIndex());
    }
    if (!failed.isEmpty())
        throw FailedPageList::failure(failed, QStringLiteral("JPG"));
}
