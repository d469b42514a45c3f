#pragma once

#include "pages/FlashPage.h"

#include <atomic>

// A page whose file is an image. Its resized copies are written by the
// page-image tool into the shared page folder.
class FlashPageImage : public FlashPage
{
public:
    using FlashPage::FlashPage;

    // Raised for every resized copy so that their names differ.
    int multCount() const { return m_multCount.load(); }

    FlashPageRef pageCopyAs() const override;
    FlashPageRef resizedCopyInBox(int box, int quality) override;

    // Runs the page-image tool's resize of `source` into the JPG `destination`
    // (fitting a square of `box` pixels) and waits for it. True only when the
    // tool ended well and left a non-empty file.
    static bool resizeImage(const QString &source, const QString &destination, int box, int quality);

private:
    std::atomic<int> m_multCount{0};
};
