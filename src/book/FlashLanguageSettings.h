#pragma once

#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

// The interface languages ticked for a book (names joined by ";", the
// template property "languageSetting") and the places of the language files.
// Turns the ticked languages into the `languages` element of the book
// configuration and into the viewer's script objects.
//
// Language names come back from published books and batch settings, and each
// one names a file: a name is used only when it is one plain file name of a
// language in the pool or among the shipped ones; others are skipped and the
// reason is logged.
class FlashLanguageSettings
{
public:
    explicit FlashLanguageSettings(const QString &checkedLanguages = QString());

    QString checkedLanguages() const { return m_checkedLanguages; }
    void setCheckedLanguages(const QString &languages) { m_checkedLanguages = languages; }

    // A new `languages` element of `document` with one `language` per ticked
    // name, in order; a name without a pool file gives the English defaults.
    QDomElement flashNeededLanguagesAsXMLNode(QDomDocument &document) const;

    // "AppFiles/lang/Meta.xml" of the resources.
    static QString languageMetaXMLPath();
    // The user's resource folder "languages".
    static QString languageValuesPoolFolder();
    // Names of the pool's ".xml" files, in listing order.
    static QStringList languageValuePaths();
    // Paths of the shipped ".xml" files in "AppFiles/lang/value/".
    static QStringList defaultLanguageValuePaths();
    // The pool file of that name when it exists; empty otherwise, and for a
    // name that is not one plain file name.
    static QString languageValuePathByName(const QString &name);
    // Deletes the pool file of that name; false when there is none.
    static bool removeLanguageValueByName(const QString &name);
    // The script objects of the ticked languages, joined by ",". A shipped
    // language missing from the pool is copied there first; names without a
    // file are skipped.
    static QString parseLanguageToJS(const QString &checkedLanguages);
    // Empty when `name` can name a language file, otherwise why not.
    static QString languageNameProblem(const QString &name);

private:
    // The pool file of a ticked name, copying a shipped language into the pool
    // when needed; empty (with the reason logged) when there is none.
    static QString poolFileForTickedName(const QString &name);
    static QString shippedValuePath(const QString &name);

    QString m_checkedLanguages;
};
