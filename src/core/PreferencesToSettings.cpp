/*
 * Copies the standing preferences over the last-used settings in one pass, provided the priority
 * flag is set. Numbers are fetched by item and converted with toInt, texts come from their own
 * getters, and a few values are reshaped on the way: the FTP fields are folded into one string and
 * two flags change their coding. The quality list goes to ImageUtility instead of the settings
 * object, so a call also changes state outside its arguments.
 */
#include "core/PreferencesToSettings.h"

#include "core/AppSettings.h"
#include "core/FTPInfo.h"
#include "core/ImageUtility.h"
#include "core/PreferencesSettings.h"

namespace {
using PreferencesToSettingsItem = PreferencesSettings::Item;

// The account address as the FTP settings keep it; empty without an address.
// The port goes after the address (the address-history form, which
// FTPInfo::setFromURLString reads back), so a port other than 21 survives; a
// port, user or password typed into the address counts when its own field
// is empty.
QString ftpString(const PreferencesSettings &preferences)
{
    const QString address = preferences.strFtpAddress().trimmed();
    if (address.isEmpty())
        return QString();
    FTPInfo ftp;
    // The address is parsed first because the separate fields below are meant to win: each setter
    // replaces what the address brought along, and a field left empty keeps it.
    ftp.setFromURLString(address);
    // toInt gives 0 for an empty or non-numeric text, so such a field, like a zero or negative
    // port, leaves the port from the address in place.
    if (const int port = preferences.strFtpPort().toInt(); port > 0)
        ftp.setPort(port);
    if (!preferences.strFtpUser().isEmpty())
        ftp.setUser(preferences.strFtpUser());
    if (!preferences.strFtpPassword().isEmpty())
        ftp.setPassword(preferences.strFtpPassword());
    return ftp.historyEntryString();
}
} // namespace

bool applyPreferencesToSettings(const PreferencesSettings &preferences, AppSettings &settings)
{
    const auto number = [&](PreferencesToSettingsItem item) { return preferences.valueAtIndex(item).toInt(); };
    // This has to stay ahead of the first setter, since nothing below can be undone. A flag that
    // does not convert to a number reads as 0 and counts as clear.
    if (number(PreferencesToSettingsItem::isPriorityPreferences) == 0)
        return false;

    settings.setImportPageRangeType(number(PreferencesToSettingsItem::iPageRange));
    settings.setRenderEngineType(number(PreferencesToSettingsItem::iPageFormat));
    settings.setImportBookmark(number(PreferencesToSettingsItem::isImportBookmark));
    settings.setImportLinks(number(PreferencesToSettingsItem::isImportLinks));
    settings.setImportSearch(number(PreferencesToSettingsItem::isImportSearch));
    settings.setDetectWidePage(number(PreferencesToSettingsItem::iDetectWidePage));
    settings.setImportQualityLevel(number(PreferencesToSettingsItem::iQualityIndex));
    settings.setOutputType(number(PreferencesToSettingsItem::iOutputType));
    settings.setLoadType(number(PreferencesToSettingsItem::_loadType));
    settings.setCompressToZip(number(PreferencesToSettingsItem::_compressToZip));
    settings.setConvertBasicHtml(number(PreferencesToSettingsItem::_convertBasicHtml));
    settings.setOutputMobileVersion(number(PreferencesToSettingsItem::isMobileVersion));
    settings.setMobileTmplName(preferences.strMobileTemplateName());
    settings.setLastOutputFileFolder(preferences.strOutputFolder());
    settings.setLastOutputFileTitle(preferences.strTitle());
    settings.setLastOutputKeyWords(preferences.strKeywords());
    settings.setLastOutputDescription(preferences.strDescription());
    settings.setLastOutputAddScript(preferences.strScripts());
    settings.setStrMobileBGColor(preferences.strMobileBGColor());
    settings.setStrFlipStyle(preferences.strFlipStyle());
    settings.setStrDoublePageSlide(preferences.strDoublePageSlide());
    // The settings use 1 and 2 here, not 0 and 1: any non-zero preference becomes 2 and a zero
    // becomes 1.
    settings.setIAppWindowHide(number(PreferencesToSettingsItem::isAppQuitDirect) != 0 ? 2 : 1);
    settings.setAppIconFile(preferences.strAppIconFile());
    settings.setAppIdentifier(preferences.strAppIdentifier());
    settings.setAppVersion(preferences.strAppVersion());
    settings.setStrWindowSize(preferences.strAppSize());
    settings.setStrIcoFile(preferences.strExeIconFile());
    settings.setStrExeSize(preferences.strExeSize());
    settings.setUser(preferences.strOnlineUser());
    settings.setPassword(preferences.strOnlinePassword());
    // No preference is read for this one; a code held so far is dropped along with the user and
    // password replaced above.
    settings.setVerifyCode(QString());
    settings.setRememberPassword(number(PreferencesToSettingsItem::isOnlineSaveAccount));
    // The meaning is turned round: auto login 0 is stored as disable 1, and any other value as
    // disable 0.
    settings.setDisableAutoLogin(number(PreferencesToSettingsItem::isOnlineAutoLogin) == 0 ? 1 : 0);
    // Without an address this stores an empty string, replacing an FTP account the settings held
    // before, even when the user or port field is filled in.
    settings.setFtpString(ftpString(preferences));
    ImageUtility::applyQualityList(preferences.qualityArray());
    return true;
}
