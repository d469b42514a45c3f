/*
 * Builds a fresh tree of `pageAnnos` elements from the link annotations of the selected PDF pages.
 * importLinksFromPDF resolves the range, makes one BookPageMap for the whole import and walks the
 * pages in order, while a running book page number passes by reference through importLinksOfPage.
 * For each link, actionOf decides whether it is kept and where it leads, and only then is its
 * rectangle converted. All elements are created through the tree's own document.
 */
#include "pages/FlashPagesAnnotationsPDF.h"

#include "pages/BookPageMap.h"
#include "pages/FlashPageSource.h"
#include "pages/LinkAddress.h"

#include <poppler-annotation.h>
#include <poppler-link.h>
#include <poppler-qt6.h>


namespace {
QString fraction(float value)
{
    // The 'f' format keeps small values out of exponent notation, and QString::number writes a
    // point whatever the locale: 0.25 becomes "0.250000".
    return QString::number(value, 'f', 6);
}

QDomElement pageAnnosElement(QDomDocument &document, int pageIndex)
{
    QDomElement page = document.createElement(QStringLiteral("pageAnnos"));
    page.setAttribute(QStringLiteral("pageIndex"), QString::number(pageIndex));
    return page;
}

QDomElement textElement(QDomDocument &document, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}

QDomElement locationElement(QDomDocument &document, float x, float y, float width, float height)
{
    QDomElement location = document.createElement(QStringLiteral("location"));
    location.setAttribute(QStringLiteral("x"), fraction(x));
    location.setAttribute(QStringLiteral("y"), fraction(y));
    location.setAttribute(QStringLiteral("width"), fraction(width));
    location.setAttribute(QStringLiteral("height"), fraction(height));
    return location;
}
} // namespace

bool FlashPagesAnnotationsPDF::importLinksFromPDF(const Poppler::Document &document, const QString &pageRange)
{
    if (document.isLocked())
        return false;
    m_needToImportPages = FlashPageSource::pageListFromRange(pageRange, document.numPages());
    needFiles().clear();
    // The map gets the full page list up front, because a link may lead to a page that comes later
    // in the loop.
    const BookPageMap pages(m_needToImportPages, widePage().get());
    QDomElement tree = newTree();
    // Counts book pages, not PDF pages: a spread followed by a plain page takes 1 and 2, then 3.
    int newPageIndex = 1;
    for (const int pageNumber : m_needToImportPages)
        importLinksOfPage(document, pageNumber, pages, tree, newPageIndex);
    return true;
}

void FlashPagesAnnotationsPDF::importLinksOfPage(const Poppler::Document &document, int pageNumber,
                                                 const BookPageMap &pages, QDomElement &tree,
                                                 int &newPageIndex) const
{
    QDomDocument xml = tree.ownerDocument();
    const bool wide = pages.isWide(pageNumber);
    // The numbers are taken before any link is read, so a page without links, or one that cannot
    // be loaded, still gets its element and later pages keep their numbers.
    QDomElement left = pageAnnosElement(xml, newPageIndex++);
    QDomElement right = wide ? pageAnnosElement(xml, newPageIndex++) : QDomElement();

    // Poppler counts pages from 0, the import list from 1.
    const std::unique_ptr<Poppler::Page> page = document.page(pageNumber - 1);
    const auto annotations =
        page ? page->annotations({Poppler::Annotation::ALink}) : std::vector<std::unique_ptr<Poppler::Annotation>>();
    for (const std::unique_ptr<Poppler::Annotation> &annotation : annotations) {
        // The cast is unchecked and relies on the ALink filter above; a wider filter would need a
        // type test here.
        const auto *link = static_cast<const Poppler::LinkAnnotation *>(annotation.get());
        QDomElement action = actionOf(xml, link->linkDestination(), pages);
        if (action.isNull())
            continue;
        // Fractions of the page as shown, measured from its top-left corner.
        const QRectF bounds = annotation->boundary().normalized();
        float x = float(bounds.x());
        float width = float(bounds.width());
        const float y = float(bounds.y());
        const float height = float(bounds.height());
        bool onRight = false;
        // Each half is a book page of its own, so widths double and x restarts at the fold: x 0.6
        // with width 0.2 becomes x 0.2 with width 0.4 on the right half.
        if (wide) {
            onRight = x >= 0.5f;
            x = onRight ? (x - 0.5f) * 2 : x * 2;
            width *= 2;
        }

        QDomElement anno = xml.createElement(QStringLiteral("anno"));
        anno.setAttribute(QStringLiteral("annotype"), QString::fromLatin1(kLinkType));
        anno.appendChild(action);
        anno.appendChild(locationElement(xml, x, y, width, height));
        (onRight ? right : left).appendChild(anno);

        // A link over the fold shows on both halves.
        if (wide && !onRight && x + width > 1) {
            // QDom handles share their nodes, so only a deep clone leaves the left link's location
            // untouched. For a link at x 0.4 with width 0.2, the left half holds x 0.8 and width
            // 0.4, and the copy starts at 0 with the 0.2 that runs past the edge.
            QDomElement copy = anno.cloneNode(true).toElement();
            QDomElement location = copy.firstChildElement(QStringLiteral("location"));
            location.setAttribute(QStringLiteral("x"), QStringLiteral("0.0"));
            location.setAttribute(QStringLiteral("width"), fraction(x + width - 1));
            right.appendChild(copy);
        }
    }
    tree.appendChild(left);
    if (wide)
        tree.appendChild(right);
}

QDomElement FlashPagesAnnotationsPDF::actionOf(QDomDocument &document, const Poppler::Link *link,
                                               const BookPageMap &pages)
{
    if (!link)
        return QDomElement();
    QString actionType;
    QDomElement target;
    if (link->linkType() == Poppler::Link::Browse) {
        const QString url = LinkAddress::checked(static_cast<const Poppler::LinkBrowse *>(link)->url());
        if (url.isEmpty())
            return QDomElement();
        actionType = QString::fromLatin1(kOpenURLAction);
        target = textElement(document, QStringLiteral("url"), url);
    } else if (link->linkType() == Poppler::Link::Goto) {
        const auto *jump = static_cast<const Poppler::LinkGoto *>(link);
        // An external jump is given 0, so the test below drops it together with destinations the
        // map cannot place; book pages count from 1.
        const int bookPage = jump->isExternal() ? 0 : pages.bookPageOfDestination(jump->destination());
        if (bookPage < 1)
            return QDomElement();
        actionType = QString::fromLatin1(kGotoPageAction);
        target = textElement(document, QStringLiteral("pageIndex"), QString::number(bookPage));
    } else {
        return QDomElement();
    }
    QDomElement action = document.createElement(QStringLiteral("action"));
    action.setAttribute(QStringLiteral("triggerEventType"), QStringLiteral("mouseDown"));
    action.setAttribute(QStringLiteral("actionType"), actionType);
    action.appendChild(target);
    return action;
}
