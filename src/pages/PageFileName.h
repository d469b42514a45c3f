#pragma once

#include "pages/ScreenPageImage.h"

#include <QString>

// Names of page image files made during a run: "<seconds since 2001-01-01,
// six decimals>_<number>.jpg", unique per folder as long as callers that may
// run within the same microsecond pass different numbers.
class PageFileName
{
public:
    static QString uniqueJpg(const QString &folder, int number);
    // The "_thb" file the page-image tool leaves beside `imagePath`.
    static QString thumbnailBeside(const QString &imagePath);
    // The file of the page's copy of `tier` (ScreenPageImage: "_scr" the
    // screen copy, "_dns" the dense one, "_sml" the small one), which the
    // page-image tool leaves beside `imagePath` when the page has that copy.
    static QString screenCopyBeside(const QString &imagePath,
                                    ScreenPageImage::Tier tier = ScreenPageImage::Tier::Screen);
};
