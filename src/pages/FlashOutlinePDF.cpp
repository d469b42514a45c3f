#include "pages/FlashOutlinePDF.h"

#include "pages/BookPageMap.h"
#include "pages/FlashPageSource.h"
#include "pages/LinkAddress.h"

#include <poppler-link.h>
#include <poppler-qt6.h>

void FlashOutlinePDF::loadFromPDFDocument(const Poppler::Document &document, const QString &pageRange)
{
    if (document.isLocked())
        return;
    const BookPageMap pages(FlashPageSource::pageListFromRange(pageRange, document.numPages()), m_widePage.get());
    addItemsTo(nullptr, document.outline(), 1, pages);
}

void FlashOutlinePDF::addItemsTo(const FlashOutlineItemRef &parent, const QVector<Poppler::OutlineItem> &entries,
                                 int level, const BookPageMap &pages)
{
    for (const Poppler::OutlineItem &entry : entries) {
        const QSharedPointer<const Poppler::LinkDestination> destination = entry.destination();
        const bool inDocument = destination && destination->pageNumber() > 0 && entry.externalFileName().isEmpty();
        const int pageIndex = inDocument ? pages.bookPageOfDestination(*destination) : 1;
        if (pageIndex < 1) {
            addItemsTo(parent, entry.children(), level, pages);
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
        addItemsTo(item, entry.children(), level + 1, pages);
    }
}
