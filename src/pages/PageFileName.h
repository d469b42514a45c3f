#pragma once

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
    // The "_scr" file, the page's screen copy (ScreenPageImage), the page-image
    // tool leaves beside `imagePath` when the page is larger than its screen copy.
    static QString screenCopyBeside(const QString &imagePath);
};
