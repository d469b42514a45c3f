/*
 * Puts new pages into a book and renumbers what refers to the pages behind them. insert() settles
 * one position and one page count and passes both to a helper for each part: page lists,
 * annotations, search text and outline. Where a part takes new records, the book's own numbers are
 * shifted first, so the new ones are not shifted twice. insertionPosition() turns the user's
 * choice into the position, which is the number of book pages left in front of the new ones.
 */
#include "pages/PageInsertion.h"

#include "book/FlashOutline.h"
#include "pages/FlashPagesAnnotations.h"
#include "pages/PDFSearch.h"

#include <QDomDocument>

#include <algorithm>

namespace {
const QString kPageAnnosTag = QStringLiteral("pageAnnos");
const QString kPageIndex = QStringLiteral("pageIndex");

// Moves every page number above `after` up by `by`.
int shifted(int page, int after, int by)
{
    // With after 2 and by 3, page 2 stays 2 and page 3 becomes 6.
    return page > after ? page + by : page;
}

// Where records numbered above `after` start in a list in page order.
template <typename List>
qsizetype firstAfter(const List &list, int after)
{
    const auto found = std::find_if(list.cbegin(), list.cend(),
                                    [after](const auto &record) { return record->pageIndex() > after; });
    return found - list.cbegin();
}

void insertRecords(FlashPageList &list, const FlashPageList &added, int position, int count)
{
    // Looked up by page number, not taken from the position, so it also fits a list that lacks
    // some pages. Without a later page it is the list's size, and the new records go to the end.
    const qsizetype at = firstAfter(list, position);
    for (const FlashPageRef &record : list)
        record->setPageIndex(shifted(record->pageIndex(), position, count));
    FlashPageList copies;
    for (const FlashPageRef &record : added) {
        FlashPageRef copy = record->pageCopyAs();
        copy->setPageIndex(record->pageIndex() + position);
        copies.append(copy);
    }
    for (qsizetype i = 0; i < copies.size(); ++i)
        list.insert(at + i, copies.at(i));
}

FlashPageSourceRef insertPages(const FlashPageSource *book, const FlashPageSource *added, int position, int count)
{
    FlashPageSourceRef result = book ? book->deepCopy() : std::make_shared<FlashPageSource>();
    if (!added)
        return result;
    const std::pair<FlashPageList *, const FlashPageList *> lists[] = {
        {&result->pages(), &added->pages()},
        {&result->normalPages(), &added->normalPages()},
        {&result->zoomedPages(), &added->zoomedPages()},
        {&result->thumbPages(), &added->thumbPages()},
        {&result->phonePages(), &added->phonePages()},
    };
    // A list that gets nothing new is still renumbered, to stay in step with the others.
    for (const auto &[list, from] : lists)
        insertRecords(*list, *from, position, count);
    return result;
}

// Adds `by` to the page numbers above `after` of the `pageAnnos` elements
// below `tree` and of the pages their jumps open.
void shiftAnnotationPages(const QDomElement &tree, int after, int by)
{
    for (QDomElement page = tree.firstChildElement(kPageAnnosTag); !page.isNull();
         page = page.nextSiblingElement(kPageAnnosTag))
        page.setAttribute(kPageIndex, shifted(page.attribute(kPageIndex).toInt(), after, by));
    // The same name serves twice: as an attribute it numbers a pageAnnos element, as an element at
    // any depth its text is the page a jump opens.
    const QDomNodeList jumps = tree.elementsByTagName(kPageIndex);
    for (int i = 0; i < jumps.size(); ++i) {
        QDomElement jump = jumps.at(i).toElement();
        bool isNumber = false;
        const int page = jump.text().toInt(&isNumber);
        if (!isNumber)
            continue;
        while (jump.hasChildNodes())
            jump.removeChild(jump.firstChild());
        jump.appendChild(jump.ownerDocument().createTextNode(QString::number(shifted(page, after, by))));
    }
}

bool hasTree(const FlashPagesAnnotations *annotations)
{
    return annotations && !annotations->pagesAnnotationsNode().isNull();
}

std::shared_ptr<FlashPagesAnnotations> insertAnnotations(const FlashPagesAnnotations *book,
                                                         const FlashPagesAnnotations *added, int position, int count)
{
    // With no tree on either side there is nothing to merge or renumber, and none is created.
    if (!hasTree(book) && !hasTree(added))
        return book ? book->deepCopy() : nullptr;
    std::shared_ptr<FlashPagesAnnotations> result =
        book ? book->deepCopy() : std::make_shared<FlashPagesAnnotations>();
    QDomElement tree = result->pagesAnnotationsNode();
    if (tree.isNull()) {
        QDomDocument document;
        document.appendChild(document.createElement(QStringLiteral("pagesAnnos")));
        result->setPagesAnnotationsNode(document.documentElement());
        tree = result->pagesAnnotationsNode();
    }
    shiftAnnotationPages(tree, position, count);
    if (!hasTree(added))
        return result;

    // The new pages' objects, numbered as they stand in the book.
    QDomElement brought = tree.ownerDocument().importNode(added->pagesAnnotationsNode(), true).toElement();
    // An after of 0 moves every number from 1 up, jump targets included: at position 4, a jump to
    // new page 2 leads to book page 6.
    shiftAnnotationPages(brought, 0, position);
    QDomElement before = tree.firstChildElement(kPageAnnosTag);
    // Stops at the first book page behind the insertion point. Ending on a null element means
    // there is none, and the new pages are appended.
    while (!before.isNull() && before.attribute(kPageIndex).toInt() <= position)
        before = before.nextSiblingElement(kPageAnnosTag);
    for (QDomElement page = brought.firstChildElement(kPageAnnosTag); !page.isNull();) {
        // Taken before the move: inserting takes the element out of brought, and its next sibling
        // would then be one in tree.
        const QDomElement next = page.nextSiblingElement(kPageAnnosTag);
        if (before.isNull())
            tree.appendChild(page);
        else
            tree.insertBefore(page, before);
        page = next;
    }
    for (const QString &file : added->needFiles()) {
        if (!result->needFiles().contains(file))
            result->needFiles().append(file);
    }
    return result;
}

PDFTextRef entryOfPage(const QList<PDFTextRef> &entries, int page)
{
    const auto found =
        std::find_if(entries.cbegin(), entries.cend(), [page](const PDFTextRef &entry) { return entry->pageIndex() == page; });
    return found == entries.cend() ? nullptr : *found;
}

std::shared_ptr<PDFSearch> insertSearch(const PDFSearch *book, const PDFSearch *added, int bookPageCount,
                                        int position, int count)
{
    if (!book && !added)
        return nullptr;
    // Without search text in the book, the copy of added only supplies the object: its entries are
    // replaced below, and the new pages' text is read from added itself.
    std::shared_ptr<PDFSearch> result = book ? book->deepCopy() : added->deepCopy();
    QList<PDFTextRef> &entries = result->pdfContent();
    if (!book) {
        // The book's own pages had no search text: empty entries hold their places.
        entries.clear();
        for (int page = 1; page <= bookPageCount; ++page) {
            entries.append(std::make_shared<PDFText>());
            entries.last()->setPageIndex(page);
        }
    }
    const qsizetype at = firstAfter(entries, position);
    for (const PDFTextRef &entry : entries)
        entry->setPageIndex(shifted(entry->pageIndex(), position, count));
    // Each new page gets an entry, an empty one when added has none for it. With at and position
    // both 2, new pages 1 to 3 land at indexes 2 to 4 as pages 3 to 5.
    for (int page = 1; page <= count; ++page) {
        const PDFTextRef brought = added ? entryOfPage(added->pdfContent(), page) : nullptr;
        auto entry = brought ? std::make_shared<PDFText>(*brought) : std::make_shared<PDFText>();
        entry->setPageIndex(position + page);
        entries.insert(at + page - 1, entry);
    }
    return result;
}

void shiftOutlineItems(QList<FlashOutlineItemRef> &items, int after, int by)
{
    for (const FlashOutlineItemRef &item : items) {
        // An item with an address keeps its page number, but its children are still visited.
        if (item->pageUrl().isEmpty())
            item->setPageIndex(shifted(item->pageIndex(), after, by));
        shiftOutlineItems(item->childItems(), after, by);
    }
}

std::shared_ptr<FlashOutline> shiftOutline(const FlashOutline *book, int position, int count)
{
    if (!book)
        return nullptr;
    auto result = std::make_shared<FlashOutline>();
    QDomDocument document;
    // Copied by way of its XML form, so that the shift works on new items and not on the book's
    // own.
    result->loadFromXMLElement(book->outlineXMLElement(document));
    result->setDetectWidePage(book->detectWidePage());
    shiftOutlineItems(result->items(), position, count);
    return result;
}
} // namespace

int PageInsertion::insertionPosition(int placement, int chosenPage, int pageCount)
{
    const int count = std::max(pageCount, 0);
    const int chosen = std::clamp(chosenPage, 1, std::max(count, 1));
    // In a book of 10 pages, chosen page 4 gives 4 for after it and 3 for before it, and chosen
    // page 15 counts as 10. An empty book gives 0 for every placement.
    switch (placement) {
    case AfterChosenPage:
        return std::min(chosen, count);
    case BeforeFirstPage:
        return 0;
    case AfterLastPage:
        return count;
    default:
        return std::min(chosen - 1, count);
    }
}

BookPageParts PageInsertion::insert(const BookPageParts &book, const BookPageParts &inserted, int position)
{
    const int bookPageCount = book.pages ? int(book.pages->pages().size()) : 0;
    const int at = std::clamp(position, 0, bookPageCount);
    const int count = inserted.pages ? int(inserted.pages->pages().size()) : 0;
    BookPageParts result;
    result.pages = insertPages(book.pages.get(), inserted.pages.get(), at, count);
    result.annotations = insertAnnotations(book.annotations.get(), inserted.annotations.get(), at, count);
    result.search = insertSearch(book.search.get(), inserted.search.get(), bookPageCount, at, count);
    // Only the book's outline is carried on; one that came with the inserted pages is not used.
    result.outline = shiftOutline(book.outline.get(), at, count);
    return result;
}
