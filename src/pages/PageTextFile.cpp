/*
 * Stores a page's text and character boxes as the two files of the search, named by
 * SearchTextFiles when a whole page is written.
 */
#include "pages/PageTextFile.h"

#include "pages/PageText.h"
#include "pages/SearchRectsDocument.h"
#include "pages/SearchTextFiles.h"
#include "platform/WorkFile.h"

#include <poppler-qt6.h>

bool PageTextFile::write(const PageText &text, const QString &textPath, const QString &rectPath)
{
    // The rectangles first: a text file present means the page is done.
    const QByteArray rects = SearchRectsDocument::of(text.boxes);
    // Each step runs only if the one before it succeeded; an empty rectangle document counts as a
    // failure before either file is touched.
    return !rects.isEmpty() && WorkFile::write(rectPath, rects) && WorkFile::write(textPath, text.text.toUtf8());
}

bool PageTextFile::writeWholePage(Poppler::Page &page, int number, const QString &folder)
{
    const PageText text = PageText::ofRegion(page, QRectF(QPointF(0, 0), page.pageSizeF()));
    return write(text, SearchTextFiles::textOfPage(number, folder), SearchTextFiles::rectOfPage(number, folder));
}
