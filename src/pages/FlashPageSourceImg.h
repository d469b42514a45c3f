#pragma once

#include "pages/FlashPageSource.h"

// Pages made from image files: pages come only from addImagePage(); normal
// pages share the page files, phone pages and thumbnails are resized copies.
class FlashPageSourceImg : public FlashPageSource
{
public:
    static constexpr int kPhoneBox = 1440;
    static constexpr int kThumbBox = 180;
    static constexpr int kCopyQuality = 97;

    // Appends a page for the image with the next page number.
    void addImagePage(const QString &path);

    // These throw ConvertFailure when an image cannot be resized.
    void generateNormalPages() override;
    void generateThumbPages() override;
    void generatePhonePages() override;
};
