/*
 * Builds a book from image files by handing derivePages() a different maker for each list.
 */
#include "pages/FlashPageSourceImg.h"

#include "pages/FlashPageImage.h"

namespace {
FlashPageSource::PageMaker resizedIn(int box)
{
    // `box` is captured by value because the maker is used after this function has returned.
    return [box](FlashPage &page) { return page.resizedCopyInBox(box, FlashPageSourceImg::kCopyQuality); };
}
} // namespace

void FlashPageSourceImg::addImagePage(const QString &path)
{
    // Numbering from the list size relies on deletePage() closing gaps.
    pages().append(std::make_shared<FlashPageImage>(path, int(pages().size()) + 1));
}

void FlashPageSourceImg::generateNormalPages()
{
    derivePages(normalPages(), [](FlashPage &page) { return page.pageCopyAs(); });
}

void FlashPageSourceImg::generateThumbPages()
{
    derivePages(thumbPages(), resizedIn(kThumbBox));
}

void FlashPageSourceImg::generatePhonePages()
{
    derivePages(phonePages(), resizedIn(kPhoneBox));
}
