/*
 * Writes what a book's search needs: one XML document with the page texts, and a separate file per
 * page from the extractor. The document is built in memory first, so a stop during that step
 * leaves the ensured folder but none of these files written. Null pages are passed over in both.
 */
#include "output/SearchFilesWriter.h"

#include "book/LockedData.h"
#include "book/XmlLegalText.h"
#include "core/AppUtility.h"
#include "output/BookConfigDocument.h"
#include "output/BookFileCopy.h"
#include "pages/StopFlag.h"
#include "platform/PathEntry.h"

#include <QXmlStreamWriter>

#include <algorithm>

QString SearchFilesWriter::searchDocument(const QList<PDFTextRef> &pages, const StopFlag *stop,
                                          const BookSecurity *security)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    QXmlStreamWriter writer(&text);
    writer.writeStartElement(QStringLiteral("Search"));
    writer.writeStartElement(QStringLiteral("pages"));
    // Null entries get no page element, so Count leaves them out: five entries with two null give
    // 3.
    const auto present = [](const PDFTextRef &page) { return bool(page); };
    writer.writeAttribute(QStringLiteral("Count"), QString::number(std::count_if(pages.cbegin(), pages.cend(), present)));
    for (int position = 0; position < pages.size(); ++position) {
        // The text already holds the XML declaration, so an empty result can only mean a stop;
        // writeSearchFilesTo relies on that.
        if (stop && stop->isSet())
            return QString();
        const PDFTextRef &page = pages.at(position);
        if (!page)
            continue;
        writer.writeStartElement(QStringLiteral("page"));
        writer.writeAttribute(QStringLiteral("Index"), QString::number(page->pageIndex()));
        writer.writeAttribute(QStringLiteral("isMAC"), page->isMAC() ? QStringLiteral("true") : QStringLiteral("false"));
        // Texts from PDFs may carry characters XML cannot hold at all.
        const QString text = XmlLegalText::of(page->text());
        // Protection goes by the place in the list, not by pageIndex, so null entries must not be
        // filtered out beforehand. A yes here must also mean a non-null security, which is
        // dereferenced below.
        if (BookConfigDocument::isProtectedPosition(security, position)) {
            // A text that cannot be sealed is left out rather than written plain.
            if (const auto sealed = LockedData::seal(text.toUtf8(), *security)) {
                // Attributes have to be written before any content of the element, hence ahead of
                // the CDATA.
                writer.writeAttribute(QStringLiteral("lockedSalt"), sealed->salt);
                writer.writeAttribute(QStringLiteral("lockedText"), QString::fromLatin1(sealed->cipher.toBase64()));
            }
            writer.writeCDATA(QString());
        } else {
            writer.writeCDATA(text);
        }
        writer.writeEndElement();
    }
    writer.writeEndElement();
    writer.writeEndElement();
    return text;
}

bool SearchFilesWriter::writeSearchFilesTo(const QList<PDFTextRef> &pages, const QString &searchFolder,
                                           const StopFlag *stop, const BookSecurity *security)
{
    BookFileCopy::ensureFolder(searchFolder);
    const QString document = searchDocument(pages, stop, security);
    if (document.isEmpty())
        return false;
    // The page with index 3 gets search3.xml. A page without such a file is skipped and does not
    // make the call fail.
    for (const PDFTextRef &page : pages) {
        // The extractor's own files: linked where the file system allows.
        if (page && PathEntry::isRegularFile(page->pageRectFile())) {
            BookFileCopy::linkOrCopy(page->pageRectFile(),
                                     searchFolder + QStringLiteral("/search%1.xml").arg(page->pageIndex()));
        }
    }
    return AppUtility::writeString(document, searchFolder + QStringLiteral("/bookText.xml"));
}
