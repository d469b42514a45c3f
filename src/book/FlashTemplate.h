#pragma once

#include "book/FlashTemplateProperty.h"

#include <QString>
#include <QStringList>

// The template of one book: which template folder is used, which of its
// styles was applied last, and the tree of properties whose values configure
// the book's viewer. Lists the installed templates and styles, loads
// "flashTemplate.xml", reads and writes style settings files ("tmplSetting.txt")
// and turns the values into the viewer's script configuration. Template
// folders are only read; only style files are written.
// Not thread-safe: one thread uses an instance at a time.
class FlashTemplate {
public:
    // The defaults, then the template "Neat".
    FlashTemplate();
    FlashTemplate(const FlashTemplate &) = delete;
    FlashTemplate &operator=(const FlashTemplate &) = delete;

    // --- Installed templates and styles
    // Template folders, shipped first, then the user's ones whose names are not taken yet.
    static QStringList templateList();
    // Folder (ending in "/") of the named template, shipped before the user's; null when
    // there is none or the name is not one plain folder name.
    static QString templateFolderOfName(const QString &name);
    static QString templateXmlFilePathOfName(const QString &name);
    static QString flashTemplateFileName();
    // "tmplSetting.txt", the settings file of a style folder.
    static QString styleSettingsFileName();
    // The value prefix that names a file kept in the style's own folder.
    static QString styleResourcePrefix();
    // Style folders holding "tmplSetting.txt", shipped first, then the user's.
    static QStringList stylesOfTemplate(const QString &templateName);
    // The style's folder, shipped before the user's; empty when there is none.
    static QString stylePathOfTemplate(const QString &templateName, const QString &styleName);

    // --- Script configuration (the viewer's "bookConfig" lines)
    // The value's text escaped for a double-quoted script string.
    static QString scriptTextOf(const QString &value);
    // The lines of the property, then of its descendants. File values that exist
    // are named as the writer copies them into `fileFolder`.
    static QString scriptConfigOfProperty(const FlashTemplateProperty &property, const QString &fileFolder);
    // The lines of every top-level property, in tree order.
    static QString scriptConfigOfTemplate(const FlashTemplate &flashTemplate, const QString &fileFolder);

    // --- Loading
    // Loads the named template; false (nothing changed) when it is not found or
    // its file is broken, with the reason in `errorText`.
    bool loadTemplateByName(const QString &name, QString *errorText = nullptr);
    // Reads the file into a new tree and applies the default style. A file that
    // cannot be read or is malformed leaves the template as it was and answers
    // false with the reason.
    bool loadTemplateXmlFile(const QString &path, QString *errorText = nullptr);
    // Loads a template and then the style in `stylePath`, keeping the page size,
    // the book languages, preloader and protection.
    bool loadTemplate(const QString &name, const QString &stylePath, QString *errorText = nullptr);

    // --- Styles
    // Applies a style of the current template; an unknown name empties `styleName`
    // and changes no value. Answers the reasons of values that were refused.
    QStringList applyStyleName(const QString &styleName);
    QStringList applyStyleFolder(const QString &styleFolder);
    // Sets the values of a "tmplSetting.txt"; the page size is never changed.
    // Answers the reasons of values that were refused (a "STYLE_RESOURCE:" entry
    // that is not a plain name of a file in the style's folder).
    QStringList loadStyleSettingsFromFile(const QString &path);
    // Writes every value as a "tmplSetting.txt"; with `asStyleResource`, existing
    // file values are written as "STYLE_RESOURCE:" + key + "." + extension.
    bool saveStyleSettingsToFile(const QString &path, bool asStyleResource) const;
    // The name under which a style keeps the file of a file property (key + "." +
    // extension); null when the value names no existing file or the key is not a
    // plain name.
    static QString styleResourceFileName(const FlashTemplateProperty &property);

    // --- Values by key (the first node in pre-order with that exact key)
    // The value, or `defaultValue` when the node has none or there is no such node.
    QString valueOfProperty(const QString &key, const QString &defaultValue = QString()) const;
    // Sets the value (file values resolved, colour values normalised); false when
    // no node has the key or a style resource was refused (reason in `refusal`).
    bool setValueOfProperty(const QString &key, const QString &value, QString *refusal = nullptr);
    // Removes the node with its subtree.
    void removePropertyByKey(const QString &key);
    // The node, or null.
    FlashTemplateProperty *propertyByKey(const QString &key) const;

    // --- Files for the book writer
    // Copies the template's "book.swf" to exactly `destinationFile`.
    bool copyTemplateSWFToFolder(const QString &destinationFile) const;
    // The template data's extra script with the "googleAnalyticsID" put in; empty
    // without an ID, null when there is no script file.
    QString otherScript() const;
    // The template's HTML page, or null.
    QString templateHTMLFilePath() const;
    QString mobileTmplFilesPath() const;

    // --- Fields
    const FlashTemplateProperty::Children &properties() const { return m_properties; }
    QString tmplName() const { return m_tmplName; }
    void setTmplName(const QString &name) { m_tmplName = name; }
    QString tmplVersion() const { return m_tmplVersion; }
    void setTmplVersion(const QString &version) { m_tmplVersion = version; }
    QString tmplFilePath() const { return m_tmplFilePath; }
    void setTmplFilePath(const QString &path) { m_tmplFilePath = path; }
    QString SWFFilePath() const { return m_SWFFilePath; }
    void setSWFFilePath(const QString &path) { m_SWFFilePath = path; }
    QString HTMLFilePath() const { return m_HTMLFilePath; }
    void setHTMLFilePath(const QString &path) { m_HTMLFilePath = path; }
    bool needThumbs() const { return m_needThumbs; }
    void setNeedThumbs(bool needThumbs) { m_needThumbs = needThumbs; }
    QString macAppFilesFolder() const { return m_macAppFilesFolder; }
    void setMacAppFilesFolder(const QString &folder) { m_macAppFilesFolder = folder; }
    QString defaultSytleName() const { return m_defaultSytleName; }
    void setDefaultSytleName(const QString &name) { m_defaultSytleName = name; }
    QString styleName() const { return m_styleName; }
    void setStyleName(const QString &name) { m_styleName = name; }
    QString mobileTmplName() const { return m_mobileTmplName; }
    void setMobileTmplName(const QString &name) { m_mobileTmplName = name; }
    QString tmpValidCode() const { return m_tmpValidCode; }
    void setTmpValidCode(const QString &code) { m_tmpValidCode = code; }
    bool isBin2XML() const { return m_isBin2XML; }
    // The HTML5 viewer's arrangement named by the template ("info/viewerLayout"):
    // "classic", "minimal" or "sidebar"; empty leaves the viewer's own.
    QString viewerLayout() const { return m_viewerLayout; }
    void setViewerLayout(const QString &layout) { m_viewerLayout = layout; }

private:
    // A "STYLE_RESOURCE:" value turned into the path of the file in the current
    // style's folder; other values unchanged. Null (with the reason) when refused.
    QString resolveStyleResource(const QString &value, QString *refusal) const;
    void removeDroppedProperties();

    QString m_tmplName;
    FlashTemplateProperty::Children m_properties;
    QString m_tmplVersion = QStringLiteral("3.0.0");
    QString m_tmplFilePath;
    QString m_SWFFilePath;
    QString m_HTMLFilePath;
    bool m_needThumbs = true;
    QString m_macAppFilesFolder;
    QString m_defaultSytleName = QStringLiteral("Black");
    QString m_styleName;
    QString m_mobileTmplName = QStringLiteral("Flip");
    QString m_tmpValidCode;
    bool m_isBin2XML = false;
    QString m_viewerLayout;
};
