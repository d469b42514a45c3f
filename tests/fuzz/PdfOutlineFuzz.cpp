// Outlines of PDFs from outside, as the import turns them into the book's outline.
#include "FuzzEnvironment.h"

#include "pages/FlashOutlinePDF.h"

#include <poppler-qt6.h>

namespace {
// Counts the items of a whole subtree, so one item with two children gives 1 + 2 = 3. Each step
// down must raise the stored level by one, and the check against maxNesting also ends the
// recursion on outlines that are too deep.
int countWithin(const QList<FlashOutlineItemRef> &items, int level, const QByteArray &input)
{
    int count = 0;
    for (const FlashOutlineItemRef &item : items) {
        FUZZ_CHECK(item->level() == level && level <= FlashOutlinePDF::maxNesting, input.left(200));
        count += 1 + countWithin(item->childItems(), level + 1, input);
    }
    return count;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzEnvironment::prepare();
    const QByteArray input = FuzzEnvironment::bytes(data, size);
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::loadFromData(input);
    // Bytes that Poppler does not open hold no outline to check.
    if (!document)
        return 0;
    FlashOutlinePDF outline;
    outline.loadFromPDFDocument(*document);
    FUZZ_CHECK(countWithin(outline.items(), 1, input) <= FlashOutlinePDF::maxEntries, input.left(200));
    return 0;
}
