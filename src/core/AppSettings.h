/*
 * Keeps the user's choices as plain fields of one struct and guards that struct with one mutex.
 * The public getters and setters are thin wrappers: each passes a pointer to a field into get() or
 * set(), which copies that one field under the lock. A setter therefore changes memory alone, and
 * the change reaches storage with a later saveSettings(). The table from properties() pairs names
 * with the same field pointers, for code that goes through the fields by name. A new property
 * needs a field, a table row, a higher kPropertyCount and a pair of accessors.
 */
#pragma once

#include "core/StoredSecret.h"

#include <QString>

#include <array>
#include <mutex>
#include <variant>

// Declarations are enough for these two, since the header uses them as references alone.
// StoredSecret is a member by value and needs its full definition, hence the include above.
class SecretStore;
class UserDefaults;

// The user's last choices (import, output, template, bookmark tabs, online
// account, FTP address), each kept in UserDefaults under its own name.
// Loading reads every property on its own: a missing or unusable stored value
// leaves that property at its default and never stops the others.
//
// Secrets never reach the settings file: the online password and the FTP
// password live in the SecretStore and the file keeps an empty `password` and
// an `ftpString` without its password, encoded through the security library
// with the key text of that save in `VerifyCode`. In memory both are plain,
// `ftpString` with its password, and `VerifyCode` is empty. Values written by
// older versions, with the passwords encoded in the file, still read back and
// leave the file at the next save.
//
// Every accessor may be called from any thread.
class AppSettings
{
public:
    // Made and loaded on first use; the same instance for the life of the process.
    static AppSettings &shareInstance();

    // Loads at once from `defaults`, with the passwords from `secrets`.
    explicit AppSettings(UserDefaults &defaults, SecretStore &secrets);
    // The mutex member could not be copied anyway, and a second object over the same UserDefaults
    // would overwrite this one's values, because a save stores every property and not just the
    // changed ones.
    AppSettings(const AppSettings &) = delete;
    AppSettings &operator=(const AppSettings &) = delete;

    // The bundle identifier that application output gets unless the user names another.
    static QString defaultIdentifierName();
    // "<Documents>/Tamberlo": where output goes unless the user chose another folder.
    static QString defaultOutputFolder();

    // Replaces every property by the stored one (or its default when none is
    // stored or usable).
    void loadSettings();
    // Stores every property; false when a value could not be written.
    bool saveSettings() const;

    // Each getter returns a copy that does not follow later changes. Two calls take the lock
    // twice, so another thread may get in between: importPageRangeType() and importPageRange()
    // read one after the other need not belong to the same moment.
    int outputMobileVersion() const { return get(&Values::outputMobileVersion); }
    // The setters store the value as given, without a range check and without writing to storage.
    // When two threads set the same property, the later call wins.
    void setOutputMobileVersion(int value) { set(&Values::outputMobileVersion, value); }
    QString mobileTmplName() const { return get(&Values::mobileTmplName); }
    void setMobileTmplName(const QString &value) { set(&Values::mobileTmplName, value); }
    QString languageOrder() const { return get(&Values::languageOrder); }
    void setLanguageOrder(const QString &value) { set(&Values::languageOrder, value); }
    QString lastImportedFile() const { return get(&Values::lastImportedFile); }
    void setLastImportedFile(const QString &value) { set(&Values::lastImportedFile, value); }
    int importPageRangeType() const { return get(&Values::importPageRangeType); }
    void setImportPageRangeType(int value) { set(&Values::importPageRangeType, value); }
    QString importPageRange() const { return get(&Values::importPageRange); }
    void setImportPageRange(const QString &value) { set(&Values::importPageRange, value); }
    int importQualityLevel() const { return get(&Values::importQualityLevel); }
    void setImportQualityLevel(int value) { set(&Values::importQualityLevel, value); }
    int ocrMode() const { return get(&Values::ocrMode); }
    void setOcrMode(int value) { set(&Values::ocrMode, value); }
    QString ocrLanguage() const { return get(&Values::ocrLanguage); }
    void setOcrLanguage(const QString &value) { set(&Values::ocrLanguage, value); }
    QString lastOutputFileFolder() const { return get(&Values::lastOutputFileFolder); }
    void setLastOutputFileFolder(const QString &value) { set(&Values::lastOutputFileFolder, value); }
    QString lastOutputFileName() const { return get(&Values::lastOutputFileName); }
    void setLastOutputFileName(const QString &value) { set(&Values::lastOutputFileName, value); }
    QString lastOutputFileTitle() const { return get(&Values::lastOutputFileTitle); }
    void setLastOutputFileTitle(const QString &value) { set(&Values::lastOutputFileTitle, value); }
    QString lastOutputKeyWords() const { return get(&Values::lastOutputKeyWords); }
    void setLastOutputKeyWords(const QString &value) { set(&Values::lastOutputKeyWords, value); }
    QString lastOutputDescription() const { return get(&Values::lastOutputDescription); }
    void setLastOutputDescription(const QString &value) { set(&Values::lastOutputDescription, value); }
    QString lastOutputAddScript() const { return get(&Values::lastOutputAddScript); }
    void setLastOutputAddScript(const QString &value) { set(&Values::lastOutputAddScript, value); }
    QString strMobileBGColor() const { return get(&Values::strMobileBGColor); }
    void setStrMobileBGColor(const QString &value) { set(&Values::strMobileBGColor, value); }
    QString strFlipStyle() const { return get(&Values::strFlipStyle); }
    void setStrFlipStyle(const QString &value) { set(&Values::strFlipStyle, value); }
    QString strDoublePageSlide() const { return get(&Values::strDoublePageSlide); }
    void setStrDoublePageSlide(const QString &value) { set(&Values::strDoublePageSlide, value); }
    int loadType() const { return get(&Values::loadType); }
    void setLoadType(int value) { set(&Values::loadType, value); }
    int compressToZip() const { return get(&Values::compressToZip); }
    void setCompressToZip(int value) { set(&Values::compressToZip, value); }
    int convertBasicHtml() const { return get(&Values::convertBasicHtml); }
    void setConvertBasicHtml(int value) { set(&Values::convertBasicHtml, value); }
    int isAdvancedModify() const { return get(&Values::isAdvancedModify); }
    void setIsAdvancedModify(int value) { set(&Values::isAdvancedModify, value); }
    int outputType() const { return get(&Values::outputType); }
    void setOutputType(int value) { set(&Values::outputType, value); }
    int importBookmark() const { return get(&Values::importBookmark); }
    void setImportBookmark(int value) { set(&Values::importBookmark, value); }
    int importLinks() const { return get(&Values::importLinks); }
    void setImportLinks(int value) { set(&Values::importLinks, value); }
    int importSearch() const { return get(&Values::importSearch); }
    void setImportSearch(int value) { set(&Values::importSearch, value); }
    int detectWidePage() const { return get(&Values::detectWidePage); }
    void setDetectWidePage(int value) { set(&Values::detectWidePage, value); }
    QString lastUsedTemplateName() const { return get(&Values::lastUsedTemplateName); }
    void setLastUsedTemplateName(const QString &value) { set(&Values::lastUsedTemplateName, value); }
    int renderEngineType() const { return get(&Values::renderEngineType); }
    void setRenderEngineType(int value) { set(&Values::renderEngineType, value); }
    int isWindowRollUp() const { return get(&Values::isWindowRollUp); }
    void setIsWindowRollUp(int value) { set(&Values::isWindowRollUp, value); }
    int SelectType() const { return get(&Values::SelectType); }
    void setSelectType(int value) { set(&Values::SelectType, value); }
    int insertPDFPos() const { return get(&Values::insertPDFPos); }
    void setInsertPDFPos(int value) { set(&Values::insertPDFPos, value); }
    int insertImagePos() const { return get(&Values::insertImagePos); }
    void setInsertImagePos(int value) { set(&Values::insertImagePos, value); }
    int iWindowHide() const { return get(&Values::iWindowHide); }
    void setIWindowHide(int value) { set(&Values::iWindowHide, value); }
    int iAppWindowHide() const { return get(&Values::iAppWindowHide); }
    void setIAppWindowHide(int value) { set(&Values::iAppWindowHide, value); }
    QString appIconFile() const { return get(&Values::appIconFile); }
    void setAppIconFile(const QString &value) { set(&Values::appIconFile, value); }
    QString appVersion() const { return get(&Values::appVersion); }
    void setAppVersion(const QString &value) { set(&Values::appVersion, value); }
    QString appIdentifier() const { return get(&Values::appIdentifier); }
    void setAppIdentifier(const QString &value) { set(&Values::appIdentifier, value); }
    QString strWindowSize() const { return get(&Values::strWindowSize); }
    void setStrWindowSize(const QString &value) { set(&Values::strWindowSize, value); }
    QString strExeSize() const { return get(&Values::strExeSize); }
    void setStrExeSize(const QString &value) { set(&Values::strExeSize, value); }
    QString strIcoFile() const { return get(&Values::strIcoFile); }
    void setStrIcoFile(const QString &value) { set(&Values::strIcoFile, value); }
    QString user() const { return get(&Values::user); }
    void setUser(const QString &value) { set(&Values::user, value); }
    // The caller gets the plain text, so the result must not go into a log or a file. The same
    // holds for ftpString(), which carries its password inside the text.
    QString password() const { return get(&Values::password); }
    void setPassword(const QString &value) { set(&Values::password, value); }
    int rememberPassword() const { return get(&Values::rememberPassword); }
    void setRememberPassword(int value) { set(&Values::rememberPassword, value); }
    int disableAutoLogin() const { return get(&Values::disableAutoLogin); }
    void setDisableAutoLogin(int value) { set(&Values::disableAutoLogin, value); }
    int onlineStatus() const { return get(&Values::onlineStatus); }
    void setOnlineStatus(int value) { set(&Values::onlineStatus, value); }
    QString historyRecords() const { return get(&Values::historyRecords); }
    void setHistoryRecords(const QString &value) { set(&Values::historyRecords, value); }
    QString VerifyCode() const { return get(&Values::VerifyCode); }
    void setVerifyCode(const QString &value) { set(&Values::VerifyCode, value); }
    int bookmarkTabAlpha() const { return get(&Values::bookmarkTabAlpha); }
    void setBookmarkTabAlpha(int value) { set(&Values::bookmarkTabAlpha, value); }
    QString topOrSide() const { return get(&Values::topOrSide); }
    void setTopOrSide(const QString &value) { set(&Values::topOrSide, value); }
    QString ftpString() const { return get(&Values::ftpString); }
    void setFtpString(const QString &value) { set(&Values::ftpString, value); }
    int showUploadDetail() const { return get(&Values::showUploadDetail); }
    void setShowUploadDetail(int value) { set(&Values::showUploadDetail, value); }

private:
    // All properties as one copyable value, so a full set can be built, passed on or replaced as a
    // whole: readStored() returns one and writeStored() takes one.
    struct Values
    {
        // The int fields need their "= 0", because without it a default-initialised Values would
        // hold indeterminate numbers. A QString starts out null by itself.
        int outputMobileVersion = 0;
        QString mobileTmplName;
        QString languageOrder;
        QString lastImportedFile;
        int importPageRangeType = 0;
        QString importPageRange;
        int importQualityLevel = 0;
        int ocrMode = 0;
        QString ocrLanguage;
        QString lastOutputFileFolder;
        QString lastOutputFileName;
        QString lastOutputFileTitle;
        QString lastOutputKeyWords;
        QString lastOutputDescription;
        QString lastOutputAddScript;
        QString strMobileBGColor;
        QString strFlipStyle;
        QString strDoublePageSlide;
        int loadType = 0;
        int compressToZip = 0;
        int convertBasicHtml = 0;
        int isAdvancedModify = 0;
        int outputType = 0;
        int importBookmark = 0;
        int importLinks = 0;
        int importSearch = 0;
        int detectWidePage = 0;
        QString lastUsedTemplateName;
        int renderEngineType = 0;
        int isWindowRollUp = 0;
        int SelectType = 0;
        int insertPDFPos = 0;
        int insertImagePos = 0;
        int iWindowHide = 0;
        int iAppWindowHide = 0;
        QString appIconFile;
        QString appVersion;
        QString appIdentifier;
        QString strWindowSize;
        QString strExeSize;
        QString strIcoFile;
        QString user;
        QString password;
        int rememberPassword = 0;
        int disableAutoLogin = 0;
        int onlineStatus = 0;
        QString historyRecords;
        QString VerifyCode;
        int bookmarkTabAlpha = 0;
        QString topOrSide;
        QString ftpString;
        int showUploadDetail = 0;
    };
    // One row of the property table. It holds no value, just the name and the place of the field,
    // so the same row works on any Values object.
    struct Property
    {
        // A bare pointer, not a copy, so it must point to text that outlives the table, such as a
        // string literal. The text is part of the stored format: after a rename, a value stored
        // under the former name is no longer found and the property falls back to its default.
        const char *name;
        // The active alternative tells the field's type: &Values::ocrMode selects the int one,
        // &Values::ocrLanguage the QString one. A field of another type, such as bool or double,
        // cannot be listed until the variant and the code that visits it know that type.
        std::variant<int Values::*, QString Values::*> member;
    };
    // Must equal the number of fields in Values, which is 52. One table row too many does not
    // compile, but one too few does: std::array fills the rest with rows whose name and member
    // pointer are both null, and using such a pointer is undefined behaviour.
    static constexpr std::size_t kPropertyCount = 52;
    // The table belongs to no instance and is handed out as const, so going through it does not
    // need m_mutex. The lock matters for the values that the rows point into.
    static const std::array<Property, kPropertyCount> &properties();
    // Static, so a starting set can be had without an existing object, for instance while one is
    // still being constructed.
    static Values initialValues();

    // T follows from the pointer, so &Values::user makes this return a QString. The result is
    // copied before the lock is released; returning a reference instead would let the caller read
    // the field while another thread writes it.
    template <typename T>
    T get(T Values::*member) const
    {
        // std::mutex is not recursive: code that already holds m_mutex must use m_values directly,
        // because calling a getter or setter there would lock the same mutex twice.
        std::lock_guard lock(m_mutex);
        return m_values.*member;
    }
    // T is deduced from both arguments and the two must agree. A string literal for a QString
    // field, or a long for an int field, fails to compile here instead of being converted; the
    // public setters do that conversion through their parameter types.
    template <typename T>
    void set(T Values::*member, const T &value)
    {
        std::lock_guard lock(m_mutex);
        m_values.*member = value;
    }
    // A copy of the whole set in one value, for work on several properties that should not hold
    // m_mutex meanwhile.
    Values snapshot() const;

    // Being const, this cannot assign m_values. It hands back a separate set, and the caller
    // decides when that set replaces the current one.
    Values readStored() const;
    // Takes the set to store as a parameter and not from m_values, so slow storage calls can run
    // on a copy while other threads go on using the accessors.
    bool writeStored(const Values &stored) const;
    // Decodes what was stored encoded and brings the passwords back from the SecretStore.
    void restoreSecrets(Values &values) const;
    // Corrects the set in place and, being static, sees nothing but that set. The public setters
    // do not pass through it.
    static void validate(Values &values);

    // Not owned: the object passed to the constructor must outlive this one, since later loads and
    // saves go through the same reference.
    UserDefaults &m_defaults;
    // Both secrets are bound at construction and stay const, so later code can call only const
    // functions of StoredSecret on them.
    const StoredSecret m_onlinePassword;
    const StoredSecret m_ftpPassword;
    // Mutable because the getters are const and still have to lock.
    mutable std::mutex m_mutex;
    // Declared last on purpose of order: members are initialised in declaration order, so the
    // storage reference, the secrets and the mutex already exist when a load in the constructor
    // body or initialiser needs them.
    Values m_values; // guarded by m_mutex
};
