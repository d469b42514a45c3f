#pragma once

#include <QList>
#include <QString>

#include <ostream>

class QDomDocument;
class QDomElement;

// The book menu's entry types, by type number: the XML names and the names
// shown to the user.
extern const QStringList FlashMenuTypes;
extern const QStringList FlashMenuDispNames;

// The display name / XML name of a type number; null outside 0 to 4.
QString flashMenuDispName(int index);
QString flashMenuTypeName(int index);
// The type number whose XML name is `name` (case-sensitive); -1 when none.
int indexOfFlashMenuType(const QString &name);

// One entry of the book's own menu: a caption and an action. The book-menu
// XML is `menus` holding one `menu` per entry with `title` (the caption as
// CDATA) and `action` (one element named after the type; "goToPage" and "url"
// hold the page number or the address as text).
class FlashMenuItem
{
public:
    enum Type { Share = 0, CopyBookUrl = 1, CopyEmbedHtml = 2, GoToPage = 3, Url = 4 };

    // A new `menu` element of `document`; a type outside the table is first
    // corrected to "share" on the entry itself.
    QDomElement xmlMenuItem(QDomDocument &document);
    // Fills the entry from a `menu` element: a later `title` wins; of
    // `action` only the first child counts, an unknown name reads as "share".
    void parseXmlMenuItem(const QDomElement &element);

    // The entries of a book-menu text; empty when it is not such a list. A
    // text that is one only once "&lt;" and "&gt;" are unescaped reads so.
    static QList<FlashMenuItem> parseByXmlString(const QString &text);
    // A new `menus` element of `document` holding every entry, in order.
    static QDomElement generateFlashMenuXmlBy(QList<FlashMenuItem> &items, QDomDocument &document);
    // The compact text of `items` (no declaration, no line breaks).
    static QString xmlStringOf(QList<FlashMenuItem> items);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    int type() const { return m_type; }
    void setType(int type) { m_type = type; }
    QString content() const { return m_content; }
    void setContent(const QString &content) { m_content = content; }

    bool operator==(const FlashMenuItem &other) const = default;

private:
    QString m_caption;
    int m_type = Share;
    QString m_content;
};

// Shows an entry in test failures.
void PrintTo(const FlashMenuItem &item, std::ostream *out);
