#include "TourSamples.h"

#include <poppler-qt6.h>

QString TourSamples::manualPdf()
{
    return QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
}

QList<QImage> TourSamples::manualPages(int count, int width)
{
    QList<QImage> pages;
    const std::unique_ptr<Poppler::Document> document = Poppler::Document::load(manualPdf());
    if (!document)
        return pages;
    document->setRenderHint(Poppler::Document::Antialiasing);
    document->setRenderHint(Poppler::Document::TextAntialiasing);
    for (int index = 0; index < std::min(count, document->numPages()); ++index) {
        const std::unique_ptr<Poppler::Page> page = document->page(index);
        const qreal dpi = 72.0 * width / page->pageSizeF().width();
        pages.append(page->renderToImage(dpi, dpi));
    }
    return pages;
}
