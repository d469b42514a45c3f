/*
 * Loads the program's settings into one Values record and writes them back, keeping the passwords
 * apart from the other values. Loading runs readStored, restoreSecrets and validate in that order
 * on a local record and then puts it in place under the mutex; saving starts from a snapshot and
 * takes the passwords out before writeStored. The table in properties() drives both directions. A
 * VerifyCode that is non-empty in memory means that password and ftpString are still encoded.
 */
#include "core/AppSettings.h"

#include "core/AppLog.h"
#include "core/FTPInfo.h"
#include "core/StoredValue.h"
#include "platform/AppPaths.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>

namespace {
// The security library's mark for texts of this store.
constexpr int kSettingsMark = 10;

// Decodes a text stored through securityEncodeForStorage; an empty text stays empty.
std::optional<QString> decodeStored(const QString &text, const QString &key)
{
    // Saved settings hold an empty password even when VerifyCode is set for the address, so an
    // empty text must count as decoded and not as a failure.
    if (text.isEmpty())
        return text;
    const auto decoded = securityDecodeFromStorage(text.toUtf8(), key.toUtf8(), kSettingsMark);
    if (!decoded)
        return std::nullopt;
    return QString::fromUtf8(*decoded);
}
} // namespace

// Key and member come from the same token, so renaming a member of Values also changes the key its
// value is stored under, and values saved before are no longer found.
#define SV_PROPERTY(name) Property{#name, &Values::name}

// A member of Values missing from this table is neither loaded nor saved. kPropertyCount has to
// grow with each new row, or the array will not compile.
const std::array<AppSettings::Property, AppSettings::kPropertyCount> &AppSettings::properties()
{
    // The order in which properties are loaded and saved.
    static const std::array<Property, kPropertyCount> table{
        SV_PROPERTY(outputMobileVersion),   SV_PROPERTY(mobileTmplName),       SV_PROPERTY(languageOrder),
        SV_PROPERTY(lastImportedFile),      SV_PROPERTY(importPageRangeType),  SV_PROPERTY(importPageRange),
        SV_PROPERTY(importQualityLevel),    SV_PROPERTY(ocrMode),              SV_PROPERTY(ocrLanguage),
        SV_PROPERTY(lastOutputFileFolder),  SV_PROPERTY(lastOutputFileName),   SV_PROPERTY(lastOutputFileTitle),
        SV_PROPERTY(lastOutputKeyWords),    SV_PROPERTY(lastOutputDescription), SV_PROPERTY(lastOutputAddScript),
        SV_PROPERTY(strMobileBGColor),      SV_PROPERTY(strFlipStyle),         SV_PROPERTY(strDoublePageSlide),
        SV_PROPERTY(loadType),              SV_PROPERTY(compressToZip),        SV_PROPERTY(convertBasicHtml),
        SV_PROPERTY(isAdvancedModify),      SV_PROPERTY(outputType),           SV_PROPERTY(importBookmark),
        SV_PROPERTY(importLinks),           SV_PROPERTY(importSearch),         SV_PROPERTY(detectWidePage),
        SV_PROPERTY(lastUsedTemplateName),  SV_PROPERTY(renderEngineType),     SV_PROPERTY(isWindowRollUp),
        SV_PROPERTY(SelectType),            SV_PROPERTY(insertPDFPos),         SV_PROPERTY(insertImagePos),
        SV_PROPERTY(iWindowHide),           SV_PROPERTY(iAppWindowHide),       SV_PROPERTY(appIconFile),
        SV_PROPERTY(appVersion),            SV_PROPERTY(appIdentifier),        SV_PROPERTY(strWindowSize),
        SV_PROPERTY(strExeSize),            SV_PROPERTY(strIcoFile),           SV_PROPERTY(user),
        SV_PROPERTY(password),              SV_PROPERTY(rememberPassword),     SV_PROPERTY(disableAutoLogin),
        SV_PROPERTY(onlineStatus),          SV_PROPERTY(historyRecords),       SV_PROPERTY(VerifyCode),
        SV_PROPERTY(bookmarkTabAlpha),      SV_PROPERTY(topOrSide),            SV_PROPERTY(ftpString),
        SV_PROPERTY(showUploadDetail),
    };
    return table;
}

#undef SV_PROPERTY

AppSettings &AppSettings::shareInstance()
{
    // The constructor loads the settings, thus during the first call; the language makes other
    // threads wait here until that is done.
    static AppSettings instance(UserDefaults::standard(), SecretStore::standard());
    return instance;
}

AppSettings::AppSettings(UserDefaults &defaults, SecretStore &secrets)
    : m_defaults(defaults)
    , m_onlinePassword(secrets, QStringLiteral("AppSettings/password"))
    , m_ftpPassword(secrets, QStringLiteral("AppSettings/ftpPassword"))
{
    loadSettings();
}

QString AppSettings::defaultIdentifierName()
{
    return QStringLiteral("com.tamberlo.sorvanestudio.book");
}

QString AppSettings::defaultOutputFolder()
{
    QString documents = AppPaths::documentsFolder();
    if (documents.isEmpty())
        documents = QDir::homePath() + QStringLiteral("/Documents");
    return documents + QStringLiteral("/Tamberlo");
}

// The values before loading. The output folder, name and title and the tab
// transparency are left to validate(), which also gives them to stored empty values.
AppSettings::Values AppSettings::initialValues()
{
    Values values;
    values.mobileTmplName = QStringLiteral("Flip");
    values.ocrMode = 1;
    values.ocrLanguage = QStringLiteral("eng");
    values.lastOutputAddScript =
        QStringLiteral("<script type=text/javascript> \n//put your javascript code below\n</script>");
    values.strMobileBGColor = QStringLiteral("0x000000");
    values.strFlipStyle = QStringLiteral("Flip");
    values.strDoublePageSlide = QStringLiteral("Yes");
    values.importBookmark = 1;
    values.importLinks = 1;
    values.importSearch = 1;
    values.detectWidePage = 1;
    values.lastUsedTemplateName = QStringLiteral("Neat");
    values.iWindowHide = 1;
    values.iAppWindowHide = 1;
    values.appVersion = QStringLiteral("1.0");
    values.appIdentifier = defaultIdentifierName();
    values.strExeSize = QStringLiteral("MAX");
    values.topOrSide = QStringLiteral("Top");
    values.showUploadDetail = 1;
    return values;
}

void AppSettings::validate(Values &values)
{
    // The slash is part of this value, while defaultOutputFolder returns its path without one.
    if (values.lastOutputFileFolder.isEmpty())
        values.lastOutputFileFolder = defaultOutputFolder() + QLatin1Char('/');
    if (values.lastOutputFileName.isEmpty())
        values.lastOutputFileName = QStringLiteral("Tamberlo");
    if (values.lastOutputFileTitle.isEmpty())
        values.lastOutputFileTitle = QStringLiteral("Demo");
    // Zero stands for unset, so a 0 that was saved comes back as 70, while 1 stays 1.
    if (values.bookmarkTabAlpha == 0)
        values.bookmarkTabAlpha = 70;
}

AppSettings::Values AppSettings::snapshot() const
{
    // Callers get a copy, so the lock is not held while they work on it, such as during the writes
    // in saveSettings.
    std::lock_guard lock(m_mutex);
    return m_values;
}

void AppSettings::loadSettings()
{
    Values values = readStored();
    restoreSecrets(values);
    validate(values);
    // Only the assignment is locked, so snapshot gives either the former values or the finished
    // ones, not texts still being decoded.
    std::lock_guard lock(m_mutex);
    m_values = values;
}

AppSettings::Values AppSettings::readStored() const
{
    Values values = initialValues();
    for (const Property &property : properties()) {
        const QVariant stored = m_defaults.value(QString::fromLatin1(property.name));
        if (!stored.isValid())
            continue;
        // The kind of the member decides the conversion. A stored value that cannot be converted
        // leaves the initial value in place.
        if (const auto *number = std::get_if<int Values::*>(&property.member)) {
            if (const auto value = StoredValue::toInt(stored))
                values.*(*number) = *value;
        } else if (const auto value = StoredValue::toText(stored)) {
            values.*std::get<QString Values::*>(property.member) = *value;
        }
    }
    return values;
}

void AppSettings::restoreSecrets(Values &values) const
{
    if (!values.VerifyCode.isEmpty()) {
        const auto password = decodeStored(values.password, values.VerifyCode);
        const auto ftpString = decodeStored(values.ftpString, values.VerifyCode);
        // Both texts must decode before either is replaced; a mix of plain and encoded text could
        // not be described by the one VerifyCode.
        if (!password || !ftpString) {
            // Kept encoded, with their key, and saved back unchanged: a later
            // run with a working security library can still read them.
            logSave(QStringLiteral("The stored online password or FTP address could not be decoded; "
                                   "they are kept as stored."));
            return;
        }
        values.password = *password;
        values.ftpString = *ftpString;
        // Clearing the key marks both texts as plain, so the next saveSettings splits the
        // passwords off again instead of writing the values through unchanged.
        values.VerifyCode.clear();
    }
    // A password that came with the settings wins; the secret store fills only an empty one, which
    // is what saveSettings leaves in the settings after moving the password to that store.
    if (values.password.isEmpty())
        values.password = m_onlinePassword.load();
    QString ftpPassword;
    FTPInfo::addressWithoutPassword(values.ftpString, &ftpPassword);
    // An address that carries its own password keeps it, and an empty address has no place to take
    // one.
    if (ftpPassword.isEmpty() && !values.ftpString.isEmpty()) {
        const QString stored = m_ftpPassword.load();
        if (!stored.isEmpty())
            values.ftpString = FTPInfo::addressWithPassword(values.ftpString, stored);
    }
}

bool AppSettings::saveSettings() const
{
    const Values values = snapshot();
    if (!values.VerifyCode.isEmpty())
        return writeStored(values); // not decoded at load: stays as it was stored

    Values stored = values;
    stored.password.clear();
    QString ftpPassword;
    stored.ftpString = FTPInfo::addressWithoutPassword(values.ftpString, &ftpPassword);
    if (!stored.ftpString.isEmpty()) {
        // Without the library the address stays plain (and VerifyCode empty),
        // which reads back as well: without its password it holds no secret.
        if (const auto encoded = securityEncodeForStorage(stored.ftpString.toUtf8())) {
            // Text and key go out together: a non-empty VerifyCode makes the next load decode
            // ftpString with it.
            stored.ftpString = QString::fromLatin1(encoded->encoded);
            stored.VerifyCode = QString::fromLatin1(encoded->key);
        }
    }
    // Both results are kept in variables and writeStored stands first in the condition, so a
    // failure of one store does not keep the others from being written; the result is false if one
    // of them failed.
    const bool onlineSaved = m_onlinePassword.save(values.password);
    const bool ftpSaved = m_ftpPassword.save(ftpPassword);
    return writeStored(stored) && onlineSaved && ftpSaved;
}

bool AppSettings::writeStored(const Values &stored) const
{
    QVariantMap values;
    // The whole table goes to the store in one call, int members as numbers and QString members as
    // texts, including those still at their initial value.
    for (const Property &property : properties()) {
        values.insert(QString::fromLatin1(property.name),
                      std::visit([&](auto member) { return QVariant(stored.*member); }, property.member));
    }
    return m_defaults.setValues(values);
}
