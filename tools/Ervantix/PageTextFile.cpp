#include "PageTextFile.h"

#include "PageText.h"
#include "pages/SearchRectsDocument.h"
#include "platform/WorkFile.h"

bool PageTextFile::write(const PageText &text, const QString &textPath, const QString &rectPath)
{
    // The rectangles first: a text file present means the page is done.
    const QByteArray rects = SearchRectsDocument::of(text.boxes);
    return !rects.isEmpty() && WorkFile::write(rectPath, rects) && WorkFile::write(textPath, text.text.toUtf8());
}
