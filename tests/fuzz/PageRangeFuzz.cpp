// Page ranges typed by users and given on the command line ("1-3,7,10-").
#include "FuzzEnvironment.h"

#include "pages/FlashPageSource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes choose the page count, up to 65535.
    const int total = (data[0] << 8) | data[1];
    const QString range = QString::fromUtf8(FuzzEnvironment::bytes(data + 2, size - 2));
    const QList<int> pages = FlashPageSource::pageListFromRange(range, total);
    int previous = 0;
    for (const int page : pages) {
        // In the book, ascending, each page once.
        FUZZ_CHECK(page > previous && page <= total, range.toUtf8().left(200));
        previous = page;
    }
    return 0;
}
