#pragma once

#include "book/FlashLanguageItem.h"

#include <QList>
#include <QString>

class QDomDocument;
class QDomElement;

// One interface language of the book viewer: every text key of the shipped
// description ("AppFiles/lang/Meta.xml") with this language's texts. Value
// files live in the user's language pool, one file per language named after
// it; the shipped languages are copied there before use.
class FlashLanguage
{
public:
    // "English" with the English default of every key.
    FlashLanguage();

    // Replaces the texts with the keys and defaults of a description file. An
    // unreadable file leaves no texts; reading stops at an item that lacks a
    // child, keeping the items before it.
    void loadMetaInfoFrom(const QString &path);
    // Back to the defaults, then the name, display name and texts of a value
    // file. Keys the description lacks are ignored; keys the file lacks keep
    // their defaults. Reading stops quietly where the file is incomplete.
    void loadFromXMLValue(const QString &path);
    // loadFromXMLValue() of the pool file of that name; nothing when the pool
    // has no such file or the name is not a plain file name.
    void loadValueByLanguageName(const QString &name);
    // Replaces the pool file of that name by the shipped file of the same file
    // name and loads it; false (nothing changed) when either file is missing or
    // the pool file lies among the shipped resources.
    bool resetValueByLanguageName(const QString &name);
    // Sets the text of the first item with that key; nothing when there is none.
    void setLangItemValue(const QString &value, const QString &key);

    // A new `language` element of `document`: the name and display name, then
    // every key with its text as CDATA.
    QDomElement flashNeededXMLNode(QDomDocument &document) const;
    // A document with that element as root.
    QDomDocument langXML() const;
    // Writes the language into the pool file of its name. A name that is not
    // one plain file name is refused: false with the reason.
    bool save(QString *reason = nullptr) const;
    // Writes the language to `path` (compact UTF-8 XML), replacing the file atomically.
    bool saveTo(const QString &path) const;

    static FlashLanguage languageFromXmlFile(const QString &path);
    // Why `path` is no language file (not XML, another root, no usable name),
    // naming the file; empty when it is one.
    static QString valueFileProblem(const QString &path);

    QString languageName() const { return m_languageName; }
    void setLanguageName(const QString &name) { m_languageName = name; }
    QString languageDisplayName() const { return m_languageDisplayName; }
    void setLanguageDisplayName(const QString &name) { m_languageDisplayName = name; }
    const QList<FlashLanguageItem> &metaItems() const { return m_metaItems; }
    void setMetaItems(const QList<FlashLanguageItem> &items) { m_metaItems = items; }

private:
    QString m_languageName = QStringLiteral("English");
    QList<FlashLanguageItem> m_metaItems;
    QString m_languageDisplayName = QStringLiteral("English");
};
