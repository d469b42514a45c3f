#pragma once

#include "pages/FlashPageSource.h"

#include <memory>

class FlashOutline;
class FlashPagesAnnotations;
class PDFSearch;

// The parts of a book that its page numbers run through: the pages, the
// objects placed on them, their search text and the outline that opens
// them. Any part but the pages may be missing.
struct BookPageParts
{
    FlashPageSourceRef pages;
    std::shared_ptr<FlashPagesAnnotations> annotations;
    std::shared_ptr<PDFSearch> search;
    std::shared_ptr<FlashOutline> outline;
};
