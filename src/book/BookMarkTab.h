#pragma once

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;

// One coloured tab on the page edge: the page it opens (from 1), its colour
// ("0x" and six hexadecimal digits) and its caption. In XML a `Tab` element
// with the attributes `pageIndex` and `color` and the caption as CDATA.
class BookMarkTab
{
public:
    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int pageIndex) { m_pageIndex = pageIndex; }
    QString color() const { return m_color; }
    void setColor(const QString &color) { m_color = color; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    bool operator==(const BookMarkTab &other) const = default;

    // A new `Tab` element of `document`. A colour that is not a colour text is
    // left out, as if the tab had none.
    static QDomElement addItem(QDomDocument &document, const BookMarkTab &tab);
    // Appends one tab per `Tab` element directly inside `tabs`, in order, to
    // `items` (which is not emptied first). A tab without `pageIndex` reads
    // page 0, one without `color` no colour; the caption is the whole text.
    static void parseTabs(const QDomElement &tabs, QList<BookMarkTab> &items);
    // "var bmtConfig = [...];" with one object per tab: the caption escaped
    // for a double-quoted script string, the page unquoted and the colour as
    // "#RRGGBB" (empty when it is not a colour text).
    static QString scriptConfigOfTabs(const QList<BookMarkTab> &items);

private:
    int m_pageIndex = 0;
    QString m_color;
    QString m_caption;
};
