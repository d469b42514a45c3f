/*
 * Holds the preferences in m_values, indexed by the same numbers as itemTable, which gives each
 * item its file key, kind and default. The constructor sets the defaults, loads the file or takes
 * over the AppSettings values, then brings an old version up to date and saves. Values from
 * setValue, from the file or from AppSettings pass through ofKind before they are stored, so an
 * item holds only its own kind. Changes stay in memory until saveToSettingsFile writes them, with
 * the passwords going to the secret store instead of the file.
 */
#include "core/PreferencesSettings.h"
#include "platform/AtomicFile.h"

#include "core/AppSettings.h"
#include "core/AppLog.h"
#include "core/FTPInfo.h"
#include "core/StoredValue.h"
#include "platform/AppPaths.h"
#include "platform/PropertyList.h"
#include "platform/SecretStore.h"
#include "platform/security/SecurityBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace {
using Item = PreferencesSettings::Item;

// Decides which conversion ofKind applies to a value before it is stored.
enum class Kind { Flag, Integer, Text, List };

// One row of the item table. The name is the item's key in the file, so renaming it would orphan
// values already saved.
struct ItemInfo
{
    const char *name;
    Kind kind;
    QVariant defaultValue;
};

constexpr int kPreferencesSettingsCipherBits = 256;
// Marks a file written since the version item exists.
constexpr int kCurrentVersion = 1;
// The JPEG fallback of SWF conversion, always on from version 1.
constexpr int kSwfJpegFallback = 0x20;

// Indexed by item number.
const std::array<ItemInfo, PreferencesSettings::kItemCount> &itemTable()
{
    // The rows must stand in the order of the Item enum, since the position is the item number. A
    // row too many does not compile, but a missing one leaves a null name at the end. The table is
    // built on first use because some defaults are computed by AppSettings.
    static const std::array<ItemInfo, PreferencesSettings::kItemCount> table{{
        {"isQuitDirect", Kind::Flag, 0},
        {"isOldStyle", Kind::Flag, 0},
        {"isCustomSize", Kind::Flag, 0},
        {"iWindowWidth", Kind::Integer, 800},
        {"iWindowHeight", Kind::Integer, 600},
        {"strFlashLanguage", Kind::Text, QStringLiteral("English")},
        {"strFlashTheme", Kind::Text, QStringLiteral("Neat#Black")},
        {"isPriorityPreferences", Kind::Flag, 0},
        {"isRunAtLoad", Kind::Flag, 0},
        {"iPageRange", Kind::Integer, 0},
        {"iPageFormat", Kind::Integer, 0},
        {"isImportBookmark", Kind::Flag, 1},
        {"isImportSearch", Kind::Flag, 1},
        {"isImportLinks", Kind::Flag, 1},
        {"iDetectWidePage", Kind::Integer, 1},
        {"iQualityIndex", Kind::Integer, 0},
        {"qualityArray", Kind::List,
         QStringList{QStringLiteral("97,144"), QStringLiteral("85,144"), QStringLiteral("65,120"),
                     QStringLiteral("45,70"), QStringLiteral("25,60")}},
        {"isMultThread", Kind::Flag, 1},
        {"MultThreadLimit", Kind::Integer, 5},
        {"iSWFMaxTime", Kind::Integer, 60},
        {"iSWFTryFlag", Kind::Integer, 51},
        {"iOutputType", Kind::Integer, 0},
        {"_loadType", Kind::Integer, 0},
        {"_compressToZip", Kind::Integer, 0},
        {"_convertBasicHtml", Kind::Integer, 0},
        {"isMobileVersion", Kind::Flag, 0},
        {"strMobileTemplateName", Kind::Text, QStringLiteral("Flip")},
        {"strOutputFolder", Kind::Text, AppSettings::defaultOutputFolder()},
        {"strOutputName", Kind::Text, QStringLiteral("index")},
        {"strTitle", Kind::Text, QStringLiteral("Demo")},
        {"strKeywords", Kind::Text, QString()},
        {"strDescription", Kind::Text, QStringLiteral("Demo")},
        {"strScripts", Kind::Text,
         QStringLiteral("<script type=text/javascript> \n//put your javascript code below \n </script>")},
        {"strMobileBGColor", Kind::Text, QStringLiteral("0x000000")},
        {"strFlipStyle", Kind::Text, QStringLiteral("Flip")},
        {"strDoublePageSlide", Kind::Text, QStringLiteral("Yes")},
        {"strAppVersion", Kind::Text, QStringLiteral("1.0")},
        {"strAppIdentifier", Kind::Text, AppSettings::defaultIdentifierName()},
        {"isAppQuitDirect", Kind::Flag, 0},
        {"strAppIconFile", Kind::Text, QString()},
        {"strAppSize", Kind::Text, QStringLiteral("MAX")},
        {"strExeIconFile", Kind::Text, QString()},
        {"strExeSize", Kind::Text, QStringLiteral("MAX")},
        {"strOnlineUser", Kind::Text, QString()},
        {"strOnlinePassword", Kind::Text, QString()},
        {"isOnlineSaveAccount", Kind::Flag, 1},
        {"isOnlineAutoLogin", Kind::Flag, 1},
        {"strFtpAddress", Kind::Text, QString()},
        {"strFtpPort", Kind::Text, QString()},
        {"strFtpUser", Kind::Text, QString()},
        {"strFtpPassword", Kind::Text, QString()},
        {"strSaveIdentifier", Kind::Text, QString()},
        {"iPrefrencesVersion", Kind::Integer, 0},
    }};
    return table;
}

const ItemInfo &info(Item item)
{
    return itemTable()[static_cast<std::size_t>(item)];
}

// The value in the item's kind; nothing when it is of another kind.
std::optional<QVariant> ofKind(Kind kind, const QVariant &value)
{
    switch (kind) {
    case Kind::Flag:
        // The narrowing keeps the low eight bits: 1 stays 1, but 256 becomes 0 and 200 becomes
        // -56.
        if (const auto number = StoredValue::toInt(value))
            return QVariant(int(qint8(*number))); // a flag is one signed byte
        return std::nullopt;
    case Kind::Integer:
        if (const auto number = StoredValue::toInt(value))
            return QVariant(*number);
        return std::nullopt;
    case Kind::Text:
        if (const auto text = StoredValue::toText(value))
            return QVariant(*text);
        return std::nullopt;
    case Kind::List:
        if (const auto list = StoredValue::toTextList(value))
            return QVariant(*list);
        return std::nullopt;
    }
    return std::nullopt;
}

// Reading and saving both take the key from here; a different key would make existing files
// unreadable.
QByteArray ownerKey()
{
    return productOwer().toLatin1();
}

// The dictionary of a preferences file; nothing when it cannot be read,
// deciphered or parsed.
std::optional<QVariantMap> readPreferencesFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // RC4 is its own inverse, so the same call deciphers here and enciphers in saveToSettingsFile.
    const auto plain = securityCryptData(file.readAll(), ownerKey(), kPreferencesSettingsCipherBits);
    if (!plain)
        return std::nullopt;
    const QVariant parsed = PropertyList::fromData(*plain);
    // A property list may have another type at its root, such as an array; that counts as
    // unreadable as well.
    if (parsed.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return parsed.toMap();
}

} // namespace

PreferencesSettings &PreferencesSettings::shareInstance()
{
    static PreferencesSettings instance(filePath(), AppSettings::shareInstance(), SecretStore::standard());
    return instance;
}

QString PreferencesSettings::filePath()
{
    return AppPaths::userAppFolderPath() + QStringLiteral("/.preferencesSettings");
}

PreferencesSettings::PreferencesSettings(const QString &filePath, AppSettings &settings, SecretStore &secrets)
    : m_filePath(filePath)
    , m_settings(settings)
    , m_onlinePassword(secrets, QStringLiteral("PreferencesSettings/strOnlinePassword"))
    , m_ftpPassword(secrets, QStringLiteral("PreferencesSettings/strFtpPassword"))
{
    // Defaults come first because loading leaves most items alone when the file lacks them or
    // AppSettings has no counterpart.
    setDefaultValues();
    const bool readable = loadPreferences();
    // The version defaults to 0, so this holds for an old file, for values just taken from
    // AppSettings and for an unreadable file. The OR adds one bit and keeps the rest: 19 becomes
    // 51, while the default 51 already has the bit and stays 51.
    if (number(Item::iPrefrencesVersion) <= 0) {
        setValue(kCurrentVersion, Item::iPrefrencesVersion);
        setValue(number(Item::iSWFTryFlag) | kSwfJpegFallback, Item::iSWFTryFlag);
        // An unreadable file is kept for the user rather than replaced by defaults.
        if (readable)
            saveToSettingsFile();
    }
}

void PreferencesSettings::setDefaultValues()
{
    for (int index = 0; index < kItemCount; ++index)
        m_values[index] = defaultValueAtIndex(index);
}

QVariant PreferencesSettings::defaultValueAtIndex(int index)
{
    if (index < 0 || index >= kItemCount)
        return QVariant();
    return itemTable()[index].defaultValue;
}

// Changes only the values in memory. Called again later, it keeps the current value of an item,
// other than the list, that the file does not mention.
bool PreferencesSettings::loadPreferences()
{
    if (!QFileInfo::exists(m_filePath)) {
        // The version is still 0 after this, so the constructor saves at once and the next start
        // finds a file.
        migrateFromAppSettings();
        return true;
    }
    const std::optional<QVariantMap> stored = readPreferencesFile(m_filePath);
    if (!stored) {
        logSave(QStringLiteral("The preferences file \"%1\" cannot be read; the default preferences are used.")
                    .arg(m_filePath));
        // Needed when this is called after start-up, as the items may then hold something other
        // than defaults.
        setDefaultValues();
        return false;
    }
    applyStored(*stored);
    // Files saved by this class hold empty passwords, so the real ones are fetched from the store.
    // A password found in the file itself wins, and the next save moves it to the store. This must
    // come after applyStored, which would overwrite the fetched texts with the empty ones.
    if (strOnlinePassword().isEmpty())
        setStrOnlinePassword(m_onlinePassword.load());
    if (strFtpPassword().isEmpty())
        setStrFtpPassword(m_ftpPassword.load());
    return true;
}

void PreferencesSettings::applyStored(const QVariantMap &stored)
{
    for (int index = 0; index < kItemCount; ++index) {
        const ItemInfo &item = itemTable()[index];
        const QVariant value = stored.value(QString::fromLatin1(item.name));
        // The list is the exception: when it is missing or of the wrong kind it becomes empty,
        // while other items keep the value they had.
        if (item.kind == Kind::List) {
            m_values[index] = ofKind(Kind::List, value).value_or(QVariant(QStringList()));
        } else if (value.isValid()) {
            // A value that does not convert is skipped, so one bad entry does not spoil the rest
            // of the file.
            if (const auto converted = ofKind(item.kind, value))
                m_values[index] = *converted;
        }
    }
}

// Saves the passwords first and the file second, so a failed file write can still leave new
// passwords in the store.
bool PreferencesSettings::saveToSettingsFile() const
{
    QVariantMap stored;
    for (int index = 0; index < kItemCount; ++index)
        stored.insert(QString::fromLatin1(itemTable()[index].name), m_values[index]);
    // Runs after the loop above, because it replaces the real passwords that the loop put into the
    // map.
    for (const Item secret : {Item::strOnlinePassword, Item::strFtpPassword})
        stored.insert(QString::fromLatin1(info(secret).name), QString());

    // The single & evaluates both sides, so the FTP password is saved even when the online one
    // fails; && would skip it.
    const bool secretsSaved = m_onlinePassword.save(strOnlinePassword()) & m_ftpPassword.save(strFtpPassword());
    const QByteArray plain = PropertyList::toXmlData(stored);
    // Empty data means there is nothing usable to write. It ends in the failure branch below, so
    // the existing file is not replaced by an empty one.
    const auto enciphered = plain.isEmpty() ? std::nullopt : securityCryptData(plain, ownerKey(), kPreferencesSettingsCipherBits);
    // The folder may not exist yet at the first save.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    if (!enciphered || !AtomicFile::write(m_filePath, *enciphered, AtomicFile::Access::OwnerOnly)) {
        logSave(QStringLiteral("The preferences could not be saved to \"%1\".").arg(m_filePath));
        return false;
    }
    // The file is written by now; false here means that a password did not reach the store.
    return secretsSaved;
}

// For a bad number the result is an invalid QVariant, which the private helpers text and number
// turn into an empty text and 0.
QVariant PreferencesSettings::valueAtIndex(int index) const
{
    if (index < 0 || index >= kItemCount)
        return QVariant();
    return m_values[index];
}

// Converts before storing, so a refused value leaves the old one in place. The named setters drop
// the result, so a caller who must know whether the value was taken calls this directly.
bool PreferencesSettings::setValue(const QVariant &value, int index)
{
    if (index < 0 || index >= kItemCount)
        return false;
    const auto converted = ofKind(itemTable()[index].kind, value);
    if (!converted)
        return false;
    m_values[index] = *converted;
    return true;
}

// Copies what AppSettings has a counterpart for. Items not named here, such as the window size and
// the quality list, keep their defaults.
void PreferencesSettings::migrateFromAppSettings()
{
    const AppSettings &s = m_settings;
    setValue(s.importPageRangeType(), Item::iPageRange);
    setValue(s.renderEngineType(), Item::iPageFormat);
    setValue(s.importBookmark(), Item::isImportBookmark);
    setValue(s.importSearch(), Item::isImportSearch);
    setValue(s.importLinks(), Item::isImportLinks);
    setValue(s.detectWidePage(), Item::iDetectWidePage);
    setValue(s.importQualityLevel(), Item::iQualityIndex);
    setValue(s.outputType(), Item::iOutputType);
    setValue(s.loadType(), Item::_loadType);
    setValue(s.compressToZip(), Item::_compressToZip);
    setValue(s.convertBasicHtml(), Item::_convertBasicHtml);
    setValue(s.outputMobileVersion(), Item::isMobileVersion);
    setStrMobileTemplateName(s.mobileTmplName());
    setStrOutputFolder(s.lastOutputFileFolder());
    setStrOutputName(s.lastOutputFileName());
    setStrTitle(s.lastOutputFileTitle());
    setStrKeywords(s.lastOutputKeyWords());
    setStrDescription(s.lastOutputDescription());
    setStrScripts(s.lastOutputAddScript());
    setStrMobileBGColor(s.strMobileBGColor());
    setStrAppVersion(s.appVersion());
    setStrAppIdentifier(s.appIdentifier());
    // The old setting has the opposite sense, so it is flipped: 0 becomes 1 and 1 becomes 0. The
    // automatic login below is turned round the same way.
    setValue(1 - s.iAppWindowHide(), Item::isAppQuitDirect);
    setStrAppIconFile(s.appIconFile());
    setStrAppSize(s.strWindowSize());
    setStrExeIconFile(s.strIcoFile());
    setStrExeSize(s.strExeSize());
    setStrOnlineUser(s.user());
    setStrOnlinePassword(s.password());
    setValue(s.rememberPassword(), Item::isOnlineSaveAccount);
    setValue(1 - s.disableAutoLogin(), Item::isOnlineAutoLogin);

    // The old settings keep the whole FTP account in one URL text, which FTPInfo takes apart into
    // four items.
    const QString ftpString = s.ftpString();
    if (ftpString.isEmpty())
        return;
    FTPInfo ftp;
    ftp.setFromURLString(ftpString);
    // Without an address none of the four items is touched, so no port or user is left standing
    // alone.
    if (ftp.ftpPath().isEmpty())
        return;
    setStrFtpAddress(ftp.ftpPath());
    // The port is a text item, since an empty text stands for no port.
    setStrFtpPort(QString::number(ftp.port()));
    setStrFtpUser(ftp.user());
    setStrFtpPassword(ftp.password());
}
