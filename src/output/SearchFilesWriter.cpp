#include "output/SearchFilesWriter.h"

#include "book/XmlLegalText.h"
#include "core/AppUtility.h"
#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"

#include <QXmlStreamWriter>

#include <algorithm>

QString SearchFilesWriter::searchDocument(const QList<PDFTextRef> &pages, const StopFlag *stop)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(QStringLiteral("Search"));
    writer.writeStartElement(QStringLiteral("pages"));
    const auto present = [](const PDFTextRef &page) { return bool(page); };
    writer.writeAttribute(QStringLiteral("Count"), QString::number(std::count_if(pages.cbegin(), pages.cend(), present)));
    for (const PDFTextRef &page : pages) {
        if (stop && stop->isSet())
            return QString();
        if (!page)
            continue;
        writer.writeStartElement(QStringLiteral("page"));
        writer.writeAttribute(QStringLiteral("Index"), QString::number(page->pageIndex()));
        writer.writeAttribute(QStringLiteral("isMAC"), page->isMAC() ? QStringLiteral("true") : QStringLiteral("false"));
        // Texts from PDFs may carry characters XML cannot hold at all.
        writer.writeCDATA(XmlLegalText::of(page->text()));
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    return text;
}

bool SearchFilesWriter::writeSearchFilesTo(const QList<PDFTextRef> &pages, const QString &searchFolder,
                                           const StopFlag *stop)
{
    BookFileCopy::ensureFolder(searchFolder);
    const QString document = searchDocument(pages, stop);
    if (document.isEmpty())
        return false;
    for (const PDFTextRef &page : pages) {
        // The extractor's own files: linked where the file system allows.
        if (page && BookFileCopy::isRegularFile(page->pageRectFile())) {
            BookFileCopy::linkOrCopy(page->pageRectFile(),
                                     searchFolder + QStringLiteral("/search%1.xml").arg(page->pageIndex()));
        }
    }
    return AppUtility::writeString(document, searchFolder + QStringLiteral("/bookText.xml"));
}
