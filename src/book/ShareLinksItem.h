#pragma once

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;

// The resource folder "dataFiles/Shares/" with the shipped share list and logos.
QString shareLinsLogoInAppPath();
// The shipped logo of the share service at `address`: the first label of its
// host whose name + ".ico" is a file of that folder; empty when none is.
QString iconFileForURL(const QString &address);

// One button of the book's share menu: a caption, an address with the
// viewer's macros ("${url}", "${title}", ...) and a logo file.
// The share-links XML is `r` holding one `i` per entry with `t` (caption,
// CDATA), `u` (address) and `c` (logo).
class ShareLinksItem
{
public:
    ShareLinksItem();

    // The service a link goes to: the text after the first "://" (all of it
    // without one), cut before the next "/". Equal keys are one service.
    static QString hostKey(const QString &address);

    // A new `i` element of `document`.
    QDomElement xmlElement(QDomDocument &document) const;
    // Takes `t`, `u` and `c` of an `i` element (later duplicates win); other
    // elements are ignored.
    void parseShareLinksItemFromXml(const QDomElement &element);

    // The entries of a share-links text; empty when the text is not XML or its
    // root is not `r`. A text that is such a list only once "&lt;" and "&gt;"
    // are unescaped is read unescaped.
    static QList<ShareLinksItem> parseByXmlString(const QString &text);
    // A new `r` element of `document` holding every entry.
    static QDomElement generateShareLinksToXml(const QList<ShareLinksItem> &items, QDomDocument &document);

    bool isSelected() const { return m_isSelected; }
    void setIsSelected(bool selected) { m_isSelected = selected; }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QString links() const { return m_links; }
    void setLinks(const QString &links) { m_links = links; }
    QString logo() const { return m_logo; }
    void setLogo(const QString &logo) { m_logo = logo; }

private:
    bool m_isSelected = false;
    QString m_title;
    QString m_links;
    QString m_logo;
};
