/*
 * Keeps the settings of a conversion as plain numbers and texts behind getters and setters that
 * store what they are given, unchecked. Number defaults stand beside the fields, while the
 * constructor supplies the text defaults that are not empty. Comparison covers the whole object,
 * but copyFrom() leaves two fields of the target alone, so two objects can still differ after a
 * copy.
 */
#pragma once

#include <QString>

// The output choices of one conversion: what kind of book is written, where,
// under which name and title, and the options of the application, executable
// and sealed offline kinds. A plain value; operations keep their own copies.
class ConvertParament
{
public:
    // Output kinds (iOutputType).
    enum OutputType {
        // The values are written out because the kind travels as a plain int through iOutputType()
        // and setIOutputType(); renumbering one would change the meaning of numbers held
        // elsewhere.
        HtmlFolder = 0,
        MacApplication = 1,
        ZipArchive = 2,
        WindowsExecutable = 3,
        Html5Book = 4,
        SealedOfflineBook = 5,
        WordPressPackage = 6,
        JoomlaPackage = 7,
        DrupalPackage = 8,
    };

    // Sets the texts that must not start empty; the number fields take the initial values given at
    // their declarations.
    ConvertParament();

    // The script block a new book's start page carries: two line feeds, each
    // line keeping its blank.
    static QString defaultScripts();

    // Copies this object's values INTO `target`, all but loadType and
    // compressToZip, which keep the target's own values.
    void copyFrom(ConvertParament &target) const;

    // Compares every field, including loadType, compressToZip and the sealing password. A null and
    // an empty QString count as equal, so clearing a text that was never set makes no difference.
    bool operator==(const ConvertParament &) const = default;

    int iOutputType() const { return m_iOutputType; }
    // Takes any int without checking it against OutputType, so code that switches on the kind has
    // to expect other values too.
    void setIOutputType(int value) { m_iOutputType = value; }
    int loadType() const { return m_loadType; }
    // Together with setCompressToZip(), the way to change a value that copyFrom() does not carry
    // over to its target.
    void setLoadType(int value) { m_loadType = value; }
    int compressToZip() const { return m_compressToZip; }
    void setCompressToZip(int value) { m_compressToZip = value; }
    int iMobileVersion() const { return m_iMobileVersion; }
    void setIMobileVersion(int value) { m_iMobileVersion = value; }
    int isConvertBasicHtml() const { return m_isConvertBasicHtml; }
    void setIsConvertBasicHtml(int value) { m_isConvertBasicHtml = value; }
    QString strMobileTemplateName() const { return m_strMobileTemplateName; }
    void setStrMobileTemplateName(const QString &value) { m_strMobileTemplateName = value; }
    QString strOutputFolder() const { return m_strOutputFolder; }
    void setStrOutputFolder(const QString &value) { m_strOutputFolder = value; }
    QString strOutputName() const { return m_strOutputName; }
    void setStrOutputName(const QString &value) { m_strOutputName = value; }
    QString strTitle() const { return m_strTitle; }
    void setStrTitle(const QString &value) { m_strTitle = value; }
    QString strKeywords() const { return m_strKeywords; }
    void setStrKeywords(const QString &value) { m_strKeywords = value; }
    QString strDecription() const { return m_strDecription; }
    void setStrDecription(const QString &value) { m_strDecription = value; }
    QString strScripts() const { return m_strScripts; }
    void setStrScripts(const QString &value) { m_strScripts = value; }
    QString strMobileBGColor() const { return m_strMobileBGColor; }
    void setStrMobileBGColor(const QString &value) { m_strMobileBGColor = value; }
    QString strFlipStyle() const { return m_strFlipStyle; }
    void setStrFlipStyle(const QString &value) { m_strFlipStyle = value; }
    QString strDoublePageSlide() const { return m_strDoublePageSlide; }
    void setStrDoublePageSlide(const QString &value) { m_strDoublePageSlide = value; }
    QString strAppVersion() const { return m_strAppVersion; }
    void setStrAppVersion(const QString &value) { m_strAppVersion = value; }
    QString strAppIdentifier() const { return m_strAppIdentifier; }
    void setStrAppIdentifier(const QString &value) { m_strAppIdentifier = value; }
    int iAppQuitMode() const { return m_iAppQuitMode; }
    void setIAppQuitMode(int value) { m_iAppQuitMode = value; }
    QString strAppIconFile() const { return m_strAppIconFile; }
    void setStrAppIconFile(const QString &value) { m_strAppIconFile = value; }
    int iAppSiseIndex() const { return m_iAppSiseIndex; }
    void setIAppSiseIndex(int value) { m_iAppSiseIndex = value; }
    QString strAppSize() const { return m_strAppSize; }
    void setStrAppSize(const QString &value) { m_strAppSize = value; }
    QString strExeIconFile() const { return m_strExeIconFile; }
    void setStrExeIconFile(const QString &value) { m_strExeIconFile = value; }
    int iExeSiseIndex() const { return m_iExeSiseIndex; }
    void setIExeSiseIndex(int value) { m_iExeSiseIndex = value; }
    QString strExeSize() const { return m_strExeSize; }
    void setStrExeSize(const QString &value) { m_strExeSize = value; }
    // Seals the offline book; empty means the owner key. Never log it.
    QString sdappPassword() const { return m_sdappPassword; }
    void setSdappPassword(const QString &value) { m_sdappPassword = value; }

private:
    // An int rather than the enum type, matching its getter and setter; a new object starts as an
    // HTML folder.
    int m_iOutputType = HtmlFolder;
    // This field and the next belong to the object itself: copyFrom() saves and restores them in
    // the target.
    int m_loadType = 0;
    int m_compressToZip = 0;
    int m_iMobileVersion = 1;
    int m_isConvertBasicHtml = 1;
    // Not set by the constructor, so it starts empty, as do the keywords, both icon files and the
    // sealing password.
    QString m_strMobileTemplateName;
    QString m_strOutputFolder;
    QString m_strOutputName;
    QString m_strTitle;
    QString m_strKeywords;
    QString m_strDecription;
    QString m_strScripts;
    QString m_strMobileBGColor;
    QString m_strFlipStyle;
    QString m_strDoublePageSlide;
    QString m_strAppVersion;
    QString m_strAppIdentifier;
    // The number fields need their initialisers: the constructor does not list them, and a plain
    // int without one would start with an indeterminate value.
    int m_iAppQuitMode = 0;
    QString m_strAppIconFile;
    int m_iAppSiseIndex = 0;
    QString m_strAppSize;
    QString m_strExeIconFile;
    int m_iExeSiseIndex = 0;
    QString m_strExeSize;
    // Copied by copyFrom() and by plain assignment like the other texts, so each copy of the
    // object carries the password too.
    QString m_sdappPassword;
};
