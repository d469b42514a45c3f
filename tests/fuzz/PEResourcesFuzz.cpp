// Windows programs whose icons are replaced, and books appended to one.
#include "FuzzEnvironment.h"

#include "output/ExeBookLayout.h"
#include "output/PEStructure.h"

#include <QImage>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzEnvironment::bytes(data, size);
    PEStructure pe;
    if (pe.parse(bytes)) {
        // The sum is made in 64 bits: in 32 bits, offset 0xFFFFFFF0 plus size 0x20 would wrap to
        // 0x10 and pass.
        for (const PEStructure::IconImage &icon : pe.exeIconsInfo())
            FUZZ_CHECK(quint64(icon.fileOffset) + icon.fileSize <= quint64(size), bytes.left(64).toHex());
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        // An empty result counts as a refusal; otherwise the new program must be exactly as long
        // as the old one.
        const QByteArray changed = pe.replaceIcons(bytes, picture);
        FUZZ_CHECK(changed.isEmpty() || changed.size() == bytes.size(), bytes.left(64).toHex());
    }
    BookLayout::Book book;
    // Tried on the same bytes whether or not they parsed as a program.
    if (BookLayout::read(data, size, book)) {
        for (const BookLayout::Entry &entry : book.entries)
            FUZZ_CHECK(entry.offset + entry.size <= size && BookLayout::isSafePath(entry.path),
                       QByteArray::fromStdString(entry.path));
    }
    return 0;
}
