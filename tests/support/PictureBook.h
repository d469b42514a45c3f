#pragma once

#include "pages/FlashPageSource.h"
#include "support/TestEnvironment.h"

#include <QColor>
#include <QImage>

// A page source of small JPEG pictures, each page in every list the writer
// copies from (pages, normal, thumbnail and phone pages). False when a
// picture could not be saved.
inline bool fillWithPictures(FlashPageSource &source, int pageCount)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("pages"));
    for (int n = 1; n <= pageCount; ++n) {
        QImage image(60, 80, QImage::Format_RGB32);
        image.fill(QColor(n * 90 % 256, 40, 120));
        const QString path = folder + QStringLiteral("/%1.jpg").arg(n);
        if (!image.save(path))
            return false;
        for (FlashPageList *list : {&source.pages(), &source.normalPages(), &source.thumbPages(), &source.phonePages()})
            list->append(FlashPage::pageForFile(path, n));
    }
    return true;
}
