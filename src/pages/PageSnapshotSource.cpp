/*
 * Records where a page image comes from, for one file, one PDF page or a whole page source, and
 * names it for messages. The kind decides which fields count: only a PDF page sets the page number
 * and the password, which otherwise stay 0 and empty.
 */
#include "pages/PageSnapshotSource.h"

#include "core/AppStrings.h"
#include "pages/FlashPage.h"
#include "pages/FlashPageSourcePDF.h"

#include <QFileInfo>

PageSnapshotSource PageSnapshotSource::ofPageFile(const QString &path)
{
    PageSnapshotSource source;
    source.m_kind = FlashPage::isSWFFile(path) ? Kind::Swf : Kind::Image;
    source.m_path = path;
    return source;
}

PageSnapshotSource PageSnapshotSource::ofPdfPage(const QString &pdfPath, int pageNumber, const QString &password)
{
    PageSnapshotSource source;
    source.m_kind = Kind::PdfPage;
    source.m_path = pdfPath;
    source.m_pdfPageNumber = pageNumber;
    source.m_password = password;
    return source;
}

QList<PageSnapshotSource> PageSnapshotSource::ofPageSource(const FlashPageSource &source)
{
    QList<PageSnapshotSource> sources;
    // Only a PDF page source still knows which PDF page each page came from.
    const auto *pdfSource = dynamic_cast<const FlashPageSourcePDF *>(&source);
    // Matched to pages() by position: with imported pages 3 and 7, the second page is drawn from
    // PDF page 7. A page past the end of this list falls back to its own file, as do all pages
    // when the source is no PDF.
    const QList<int> pdfPages = pdfSource ? pdfSource->needToImportPages() : QList<int>();
    for (qsizetype position = 0; position < source.pages().size(); ++position) {
        if (position < pdfPages.size())
            sources.append(ofPdfPage(source.sourceFile(), pdfPages.at(position), source.password()));
        else
            sources.append(ofPageFile(source.pages().at(position)->pageFilePath()));
    }
    return sources;
}

QString PageSnapshotSource::displayName() const
{
    const QString name = QFileInfo(m_path).fileName();
    if (m_kind != Kind::PdfPage)
        return name;
    return loadAppString(QStringLiteral("PageSnapshot-%1, page %2"), QStringLiteral("%1, page %2"))
        .arg(name)
        .arg(m_pdfPageNumber);
}
