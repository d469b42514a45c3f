// Icon files and bitmaps given as a book program's icon.
#include "FuzzEnvironment.h"

#include "output/WindowsIcons.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzEnvironment::bytes(data, size);
    WindowsIcons icons;
    if (icons.parseIcoData(bytes)) {
        for (const WindowsIcons::Image &image : icons.icoFileInfo()) {
            // Every listed image lies inside the file.
            FUZZ_CHECK(quint64(image.fileOffset) + image.fileSize <= quint64(size), bytes.left(64).toHex());
            WindowsIcons::oneImageIcon(bytes, image.fileOffset, image.fileSize);
        }
    }
    WindowsIcons::iconFromBmp(bytes);
    return 0;
}
