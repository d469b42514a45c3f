#pragma once

#include "book/FlashOutline.h"

#include <QString>
#include <QVector>

#include <memory>

namespace Poppler {
class Document;
class OutlineItem;
}
class BookPageMap;
class PDFWidePage;

// The book outline built from the outline of a PDF: every entry, open or
// closed, becomes an item with its label as caption (untrimmed) and its level
// (1 for top-level entries). Entry targets are mapped to book pages exactly
// as links are (BookPageMap): pages of the imported range only, a cut spread's
// right half when the target's left edge lies there. An entry without a
// target in the document opens book page 1, with its address when it names a
// web page that LinkAddress accepts; an entry whose target page was not
// imported is left out and its children take its place.
//
// Outlines from outside are bounded: entries nested deeper than
// maxNesting, and any past the first maxEntries, are not read (the PDF
// library reads an entry's children only when asked, in time that grows with
// their depth), and one log line says so.
class FlashOutlinePDF : public FlashOutline
{
public:
    static constexpr int maxNesting = 64;
    static constexpr int maxEntries = 20000;

    // The spread detector of the import; none maps pages one to one.
    std::shared_ptr<PDFWidePage> widePage() const { return m_widePage; }
    void setWidePage(std::shared_ptr<PDFWidePage> widePage) { m_widePage = std::move(widePage); }

    // Appends the entries of the document's outline to items(); a document
    // without outline (or still locked) adds none.
    void loadFromPDFDocument(const Poppler::Document &document, const QString &pageRange = QStringLiteral("ALL"));

private:
    struct Walk;
    // Adds the items of `entries` under `parent` (top level when none);
    // `nesting` counts the PDF's levels, entries left out included.
    void addItemsTo(const FlashOutlineItemRef &parent, const QVector<Poppler::OutlineItem> &entries, int level,
                    int nesting, Walk &walk);

    std::shared_ptr<PDFWidePage> m_widePage;
};
