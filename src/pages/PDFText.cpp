/*
 * Reads a page's text from disk at each call and keeps no copy.
 */
#include "pages/PDFText.h"

#include <QFile>

QString PDFText::text() const
{
    if (m_pageTextFile.isEmpty())
        return {};
    QFile file(m_pageTextFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}
