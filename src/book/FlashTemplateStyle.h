#pragma once

#include <QString>

class FlashTemplate;
class FlashTemplateProperty;

// A style ("theme") of a template as a package file: a zip holding "Meta.xml",
// the template's values as "tmplSetting.txt", a preview "shot.jpg" and the files
// that the values name. Exports the values of a template, and installs a
// package into the user's "Styles" folder of its template.
// Export and import each work in a unique folder of their own.
class FlashTemplateStyle {
public:
    enum class ImportOutcome {
        Installed,       // the style is now in the user's "Styles" folder
        TemplateMissing, // a sound package whose template is not installed: nothing installed
        Refused,         // unreadable, incomplete or unsafe package: nothing installed
    };
    struct ImportResult {
        ImportOutcome outcome = ImportOutcome::Refused;
        QString reason;      // why nothing was installed
        QString styleFolder; // where the style was installed
    };

    // Writes the package; false with the reason when any step, the zip
    // included, failed (no package is left then).
    bool exportStyleToFile(const QString &packagePath, QString *errorText = nullptr);
    // Reads "Meta.xml" into the fields and installs the package as
    // "<user Styles>/<template>/<package name without extension>". The template
    // and every "STYLE_RESOURCE:" entry must be plain names that exist (an
    // installed template, a file of the package); otherwise nothing is installed.
    ImportResult importStyleFromFile(const QString &packagePath);

    QString tmplVersion() const { return m_tmplVersion; }
    void setTmplVersion(const QString &version) { m_tmplVersion = version; }
    QString styleName() const { return m_styleName; }
    void setStyleName(const QString &name) { m_styleName = name; }
    QString styleDesc() const { return m_styleDesc; }
    void setStyleDesc(const QString &desc) { m_styleDesc = desc; }
    QString styleSnapShotImgFile() const { return m_styleSnapShotImgFile; }
    void setStyleSnapShotImgFile(const QString &path) { m_styleSnapShotImgFile = path; }
    QString templateName() const { return m_templateName; }
    void setTemplateName(const QString &name) { m_templateName = name; }
    QString appVersion() const { return m_appVersion; }
    void setAppVersion(const QString &version) { m_appVersion = version; }
    // The template whose values are exported; not owned.
    FlashTemplate *flashTmpl() const { return m_flashTmpl; }
    void setFlashTmpl(FlashTemplate *flashTemplate) { m_flashTmpl = flashTemplate; }

private:
    bool writeMetaToFile(const QString &path) const;
    // Fills the fields from the package's "Meta.xml"; false with the reason.
    bool readMetaFromData(const QByteArray &data, QString *errorText);
    bool copyStyleResourcesTo(const QString &folder, const FlashTemplateProperty &property) const;

    QString m_tmplVersion;
    QString m_styleName;
    QString m_styleDesc;
    QString m_styleSnapShotImgFile;
    QString m_templateName;
    QString m_appVersion;
    FlashTemplate *m_flashTmpl = nullptr;
};
