/*
 * Walks the PDF's outline tree depth first and builds book outline items as it goes.
 * loadFromPDFDocument() sets up the page map and one Walk record, then addItemsTo() calls itself
 * for the children. All calls share that Walk, so the entry limit holds for the whole outline and
 * not for each branch.
 */
#include "pages/FlashOutlinePDF.h"

#include "pages/BookPageMap.h"
#include "pages/FlashPageSource.h"
#include "pages/LinkAddress.h"

#include "core/AppLog.h"

#include <poppler-link.h>
#include <poppler-qt6.h>

struct FlashOutlinePDF::Walk
{
    const BookPageMap &pages;
    int entries = 0;
    bool tooDeep = false;
};

void FlashOutlinePDF::loadFromPDFDocument(const Poppler::Document &document, const QString &pageRange)
{
    if (document.isLocked())
        return;
    const BookPageMap pages(FlashPageSource::pageListFromRange(pageRange, document.numPages()), m_widePage.get());
    // Walk keeps a reference to `pages`, so the map has to outlive it.
    Walk walk{pages};
    addItemsTo(nullptr, document.outline(), 1, 1, walk);
    if (walk.tooDeep || walk.entries > maxEntries)
        logSave(QStringLiteral("The PDF's outline is cut short: only %1 entries and %2 levels are read.")
                    .arg(maxEntries)
                    .arg(maxNesting));
}

// `level` is the depth in the book outline and `nesting` the depth in the PDF. They part when an
// entry is left out: its children keep `level` 1 but get `nesting` 2.
void FlashOutlinePDF::addItemsTo(const FlashOutlineItemRef &parent, const QVector<Poppler::OutlineItem> &entries,
                                 int level, int nesting, Walk &walk)
{
    const BookPageMap &pages = walk.pages;
    for (const Poppler::OutlineItem &entry : entries) {
        // Once the limit is passed, each caller up the stack also stops at its next entry. Exactly
        // maxEntries entries leave the count at the limit, and nothing is logged.
        if (++walk.entries > maxEntries)
            return;
        const QSharedPointer<const Poppler::LinkDestination> destination = entry.destination();
        const bool inDocument = destination && destination->pageNumber() > 0 && entry.externalFileName().isEmpty();
        const int pageIndex = inDocument ? pages.bookPageOfDestination(*destination) : 1;
        // Children are asked for only within the bounds.
        const bool descend = nesting < maxNesting && entry.hasChildren();
        // Set when children are skipped for depth: an entry at nesting 64 is still read, its
        // children are not.
        walk.tooDeep = walk.tooDeep || (!descend && entry.hasChildren());
        if (pageIndex < 1) {
            if (descend)
                addItemsTo(parent, entry.children(), level, nesting + 1, walk);
            continue;
        }
        auto item = std::make_shared<FlashOutlineItem>();
        item->setCaption(entry.name());
        item->setPageIndex(pageIndex);
        item->setPageUrl(LinkAddress::checked(entry.uri()));
        item->setLevel(level);
        if (parent)
            parent->addChild(item);
        else
            items().append(item);
        if (descend)
            addItemsTo(item, entry.children(), level + 1, nesting + 1, walk);
    }
}
