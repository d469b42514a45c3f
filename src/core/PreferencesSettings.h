#pragma once

#include "core/StoredSecret.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>

class AppSettings;
class SecretStore;

// The user's standing preferences: how the program starts and the defaults of
// new imports, outputs and accounts. Values are addressed by item number
// (0 to 52); the numbers, names and kinds are fixed, since the preferences
// window, the start-up and the import dialogs address them by number.
//
// They are kept in ".preferencesSettings" in the application folder: an XML
// property list whose keys are the item names, enciphered with RC4 under the
// owner key (productOwer(), ASCII bytes), written atomically and private to
// the user. The two passwords (items 44 and 50) live in the SecretStore; the
// file holds empty texts for them. Without a file the values are taken from
// AppSettings once. A file that cannot be read gives the defaults and is left
// alone until the user saves.
//
// Used on the main thread only.
class PreferencesSettings
{
public:
    enum class Item : int {
        isQuitDirect,
        isOldStyle,
        isCustomSize,
        iWindowWidth,
        iWindowHeight,
        strFlashLanguage,
        strFlashTheme,
        isPriorityPreferences,
        isRunAtLoad,
        iPageRange,
        iPageFormat,
        isImportBookmark,
        isImportSearch,
        isImportLinks,
        iDetectWidePage,
        iQualityIndex,
        qualityArray,
        isMultThread,
        MultThreadLimit,
        iSWFMaxTime,
        iSWFTryFlag,
        iOutputType,
        _loadType,
        _compressToZip,
        _convertBasicHtml,
        isMobileVersion,
        strMobileTemplateName,
        strOutputFolder,
        strOutputName,
        strTitle,
        strKeywords,
        strDescription,
        strScripts,
        strMobileBGColor,
        strFlipStyle,
        strDoublePageSlide,
        strAppVersion,
        strAppIdentifier,
        isAppQuitDirect,
        strAppIconFile,
        strAppSize,
        strExeIconFile,
        strExeSize,
        strOnlineUser,
        strOnlinePassword,
        isOnlineSaveAccount,
        isOnlineAutoLogin,
        strFtpAddress,
        strFtpPort,
        strFtpUser,
        strFtpPassword,
        strSaveIdentifier,
        iPrefrencesVersion
    };
    static constexpr int kItemCount = 53;

    // Made on first use over filePath(), AppSettings::shareInstance() and the standard SecretStore.
    static PreferencesSettings &shareInstance();
    // "<application folder>/.preferencesSettings".
    static QString filePath();

    // Loads the file at `filePath` (taking `settings`' values when there is
    // none) and, when it comes from an older version or from nowhere, saves it
    // in the current form.
    PreferencesSettings(const QString &filePath, AppSettings &settings, SecretStore &secrets);
    PreferencesSettings(const PreferencesSettings &) = delete;
    PreferencesSettings &operator=(const PreferencesSettings &) = delete;

    // Puts every item to its default.
    void setDefaultValues();
    // The value setDefaultValues() gives the item; nothing for a number outside 0 to 52.
    static QVariant defaultValueAtIndex(int index);
    // Reads the file, or takes the values from AppSettings when there is no
    // file. False when the file exists but cannot be deciphered or parsed:
    // every item then has its default.
    bool loadPreferences();
    // Writes every item to the file (and the passwords to the SecretStore);
    // false when that failed, leaving the old file as it was.
    bool saveToSettingsFile() const;

    // A number for flags and integers, a text, or the quality list (item 16);
    // nothing for a number outside 0 to 52.
    QVariant valueAtIndex(int index) const;
    QVariant valueAtIndex(Item item) const { return valueAtIndex(static_cast<int>(item)); }
    // Sets the item when the value is of its kind (a number, or a text with a
    // leading number, for flags and integers; a text; a list of texts);
    // false, changing nothing, otherwise or for a number outside 0 to 52.
    bool setValue(const QVariant &value, int index);
    bool setValue(const QVariant &value, Item item) { return setValue(value, static_cast<int>(item)); }

    QString strFlashLanguage() const { return text(Item::strFlashLanguage); }
    void setStrFlashLanguage(const QString &value) { setValue(value, Item::strFlashLanguage); }
    QString strFlashTheme() const { return text(Item::strFlashTheme); }
    void setStrFlashTheme(const QString &value) { setValue(value, Item::strFlashTheme); }
    QString strMobileTemplateName() const { return text(Item::strMobileTemplateName); }
    void setStrMobileTemplateName(const QString &value) { setValue(value, Item::strMobileTemplateName); }
    QString strOutputFolder() const { return text(Item::strOutputFolder); }
    void setStrOutputFolder(const QString &value) { setValue(value, Item::strOutputFolder); }
    QString strOutputName() const { return text(Item::strOutputName); }
    void setStrOutputName(const QString &value) { setValue(value, Item::strOutputName); }
    QString strTitle() const { return text(Item::strTitle); }
    void setStrTitle(const QString &value) { setValue(value, Item::strTitle); }
    QString strKeywords() const { return text(Item::strKeywords); }
    void setStrKeywords(const QString &value) { setValue(value, Item::strKeywords); }
    QString strDescription() const { return text(Item::strDescription); }
    void setStrDescription(const QString &value) { setValue(value, Item::strDescription); }
    QString strScripts() const { return text(Item::strScripts); }
    void setStrScripts(const QString &value) { setValue(value, Item::strScripts); }
    QString strMobileBGColor() const { return text(Item::strMobileBGColor); }
    void setStrMobileBGColor(const QString &value) { setValue(value, Item::strMobileBGColor); }
    QString strFlipStyle() const { return text(Item::strFlipStyle); }
    void setStrFlipStyle(const QString &value) { setValue(value, Item::strFlipStyle); }
    QString strDoublePageSlide() const { return text(Item::strDoublePageSlide); }
    void setStrDoublePageSlide(const QString &value) { setValue(value, Item::strDoublePageSlide); }
    QString strAppVersion() const { return text(Item::strAppVersion); }
    void setStrAppVersion(const QString &value) { setValue(value, Item::strAppVersion); }
    QString strAppIdentifier() const { return text(Item::strAppIdentifier); }
    void setStrAppIdentifier(const QString &value) { setValue(value, Item::strAppIdentifier); }
    QString strAppIconFile() const { return text(Item::strAppIconFile); }
    void setStrAppIconFile(const QString &value) { setValue(value, Item::strAppIconFile); }
    QString strAppSize() const { return text(Item::strAppSize); }
    void setStrAppSize(const QString &value) { setValue(value, Item::strAppSize); }
    QString strExeIconFile() const { return text(Item::strExeIconFile); }
    void setStrExeIconFile(const QString &value) { setValue(value, Item::strExeIconFile); }
    QString strExeSize() const { return text(Item::strExeSize); }
    void setStrExeSize(const QString &value) { setValue(value, Item::strExeSize); }
    QString strOnlineUser() const { return text(Item::strOnlineUser); }
    void setStrOnlineUser(const QString &value) { setValue(value, Item::strOnlineUser); }
    QString strOnlinePassword() const { return text(Item::strOnlinePassword); }
    void setStrOnlinePassword(const QString &value) { setValue(value, Item::strOnlinePassword); }
    QString strFtpAddress() const { return text(Item::strFtpAddress); }
    void setStrFtpAddress(const QString &value) { setValue(value, Item::strFtpAddress); }
    QString strFtpPort() const { return text(Item::strFtpPort); }
    void setStrFtpPort(const QString &value) { setValue(value, Item::strFtpPort); }
    QString strFtpUser() const { return text(Item::strFtpUser); }
    void setStrFtpUser(const QString &value) { setValue(value, Item::strFtpUser); }
    QString strFtpPassword() const { return text(Item::strFtpPassword); }
    void setStrFtpPassword(const QString &value) { setValue(value, Item::strFtpPassword); }
    QString strSaveIdentifier() const { return text(Item::strSaveIdentifier); }
    void setStrSaveIdentifier(const QString &value) { setValue(value, Item::strSaveIdentifier); }
    // Each level a JPEG quality and a DPI joined by a comma ("97,144").
    QStringList qualityArray() const { return valueAtIndex(Item::qualityArray).toStringList(); }
    void setQualityArray(const QStringList &value) { setValue(value, Item::qualityArray); }

private:
    QString text(Item item) const { return valueAtIndex(item).toString(); }
    int number(Item item) const { return valueAtIndex(item).toInt(); }
    void applyStored(const QVariantMap &stored);
    void migrateFromAppSettings();

    const QString m_filePath;
    AppSettings &m_settings;
    const StoredSecret m_onlinePassword;
    const StoredSecret m_ftpPassword;
    std::array<QVariant, kItemCount> m_values;
};
