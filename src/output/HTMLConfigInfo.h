#pragma once

#include <QMap>
#include <QString>

class TextTemplate;

// The settings of a book's start page: title, keywords, description, the
// user's own scripts, extra template keys and whether the book also has a
// mobile and a basic HTML version. Fills a template page ("${key}"
// placeholders) into the book's index page.
//
// Texts placed into the page are HTML-escaped, so a title can never open
// markup or a script; the two script keys ("script.bottom", "script.other")
// are the user's own code and stay raw.
class HTMLConfigInfo
{
public:
    // The maker's defaults for title, keywords and description.
    HTMLConfigInfo();

    QString HTMLTitle() const { return m_HTMLTitle; }
    void setHTMLTitle(const QString &value) { m_HTMLTitle = value; }
    QString HTMLKeywords() const { return m_HTMLKeywords; }
    void setHTMLKeywords(const QString &value) { m_HTMLKeywords = value; }
    QString HTMLDescription() const { return m_HTMLDescription; }
    void setHTMLDescription(const QString &value) { m_HTMLDescription = value; }
    QString HTMLScript() const { return m_HTMLScript; }
    void setHTMLScript(const QString &value) { m_HTMLScript = value; }
    QString otherScript() const { return m_otherScript; }
    void setOtherScript(const QString &value) { m_otherScript = value; }
    // Extra template keys; an entry replaces a key set from the fields.
    QMap<QString, QString> &extendKeyDict() { return m_extendKeyDict; }
    const QMap<QString, QString> &extendKeyDict() const { return m_extendKeyDict; }
    bool hasMobileVersion() const { return m_hasMobileVersion; }
    void setHasMobileVersion(bool value) { m_hasMobileVersion = value; }
    bool hasBasicHtml() const { return m_hasBasicHtml; }
    void setHasBasicHtml(bool value) { m_hasBasicHtml = value; }

    // The template page filled with these settings.
    QString fillHTMLText(const QString &templateText) const;
    // Sets the keys of these settings on `page`, with `generator` as the
    // generator line; the extra keys come last and replace earlier ones.
    void setPageItems(TextTemplate &page, const QString &generator) const;
    // Reads the template page (UTF-8), fills it and writes the target
    // atomically. False when the page cannot be read or the target written;
    // the target is then left as it was.
    bool fillHTMLTemplate(const QString &templatePath, const QString &targetPath) const;

private:
    QString m_HTMLTitle;
    QString m_HTMLKeywords;
    QString m_HTMLDescription;
    QString m_HTMLScript;
    QString m_otherScript;
    QMap<QString, QString> m_extendKeyDict;
    bool m_hasMobileVersion = false;
    bool m_hasBasicHtml = false;
};
