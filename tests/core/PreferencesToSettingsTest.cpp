#include "core/PreferencesToSettings.h"

#include "core/AppSettings.h"
#include "core/FTPInfo.h"
#include "core/ImageUtility.h"
#include "core/PreferencesSettings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace {
using PreferencesToSettingsItem = PreferencesSettings::Item;

// The quality table as the program starts with it.
const QStringList kShippedQualityList{QStringLiteral("97,216"), QStringLiteral("92,144"), QStringLiteral("65,120"),
                                    QStringLiteral("45,72"), QStringLiteral("25,60")};

struct Copy
{
    PreferencesToSettingsItem item;
    QVariant preference;
    std::function<QVariant(const AppSettings &)> setting;
    QVariant expected;
};

#define SETTING(getter) [](const AppSettings &s) { return QVariant(s.getter()); }

// One row per copied item, each with a value unlike AppSettings' own.
const std::vector<Copy> &copies()
{
    static const std::vector<Copy> rows{
        {PreferencesToSettingsItem::iPageRange, 1, SETTING(importPageRangeType), 1},
        {PreferencesToSettingsItem::iPageFormat, 1, SETTING(renderEngineType), 1},
        {PreferencesToSettingsItem::isImportBookmark, 0, SETTING(importBookmark), 0},
        {PreferencesToSettingsItem::isImportLinks, 0, SETTING(importLinks), 0},
        {PreferencesToSettingsItem::isImportSearch, 0, SETTING(importSearch), 0},
        {PreferencesToSettingsItem::iDetectWidePage, 2, SETTING(detectWidePage), 2},
        {PreferencesToSettingsItem::iQualityIndex, 3, SETTING(importQualityLevel), 3},
        {PreferencesToSettingsItem::iOutputType, 3, SETTING(outputType), 3},
        {PreferencesToSettingsItem::_loadType, 2, SETTING(loadType), 2},
        {PreferencesToSettingsItem::_compressToZip, 1, SETTING(compressToZip), 1},
        {PreferencesToSettingsItem::_convertBasicHtml, 1, SETTING(convertBasicHtml), 1},
        {PreferencesToSettingsItem::isMobileVersion, 1, SETTING(outputMobileVersion), 1},
        {PreferencesToSettingsItem::strMobileTemplateName, QStringLiteral("Slide"), SETTING(mobileTmplName), QStringLiteral("Slide")},
        {PreferencesToSettingsItem::strOutputFolder, QStringLiteral("/srv/books"), SETTING(lastOutputFileFolder), QStringLiteral("/srv/books")},
        {PreferencesToSettingsItem::strTitle, QStringLiteral("Field Guide"), SETTING(lastOutputFileTitle), QStringLiteral("Field Guide")},
        {PreferencesToSettingsItem::strKeywords, QStringLiteral("birds, moors"), SETTING(lastOutputKeyWords), QStringLiteral("birds, moors")},
        {PreferencesToSettingsItem::strDescription, QStringLiteral("Upland birds"), SETTING(lastOutputDescription),
         QStringLiteral("Upland birds")},
        {PreferencesToSettingsItem::strScripts, QStringLiteral("<script>count()</script>"), SETTING(lastOutputAddScript),
         QStringLiteral("<script>count()</script>")},
        {PreferencesToSettingsItem::strMobileBGColor, QStringLiteral("0x336699"), SETTING(strMobileBGColor), QStringLiteral("0x336699")},
        {PreferencesToSettingsItem::strFlipStyle, QStringLiteral("Slide"), SETTING(strFlipStyle), QStringLiteral("Slide")},
        {PreferencesToSettingsItem::strDoublePageSlide, QStringLiteral("No"), SETTING(strDoublePageSlide), QStringLiteral("No")},
        {PreferencesToSettingsItem::isAppQuitDirect, 1, SETTING(iAppWindowHide), 2},
        {PreferencesToSettingsItem::strAppIconFile, QStringLiteral("/srv/icons/guide.png"), SETTING(appIconFile),
         QStringLiteral("/srv/icons/guide.png")},
        {PreferencesToSettingsItem::strAppIdentifier, QStringLiteral("org.moors.guide"), SETTING(appIdentifier),
         QStringLiteral("org.moors.guide")},
        {PreferencesToSettingsItem::strAppVersion, QStringLiteral("2.1"), SETTING(appVersion), QStringLiteral("2.1")},
        {PreferencesToSettingsItem::strAppSize, QStringLiteral("CUSTOM:1024,768"), SETTING(strWindowSize), QStringLiteral("CUSTOM:1024,768")},
        {PreferencesToSettingsItem::strExeIconFile, QStringLiteral("/srv/icons/guide.ico"), SETTING(strIcoFile),
         QStringLiteral("/srv/icons/guide.ico")},
        {PreferencesToSettingsItem::strExeSize, QStringLiteral("FULLSCREEN"), SETTING(strExeSize), QStringLiteral("FULLSCREEN")},
        {PreferencesToSettingsItem::strOnlineUser, QStringLiteral("anna@example.com"), SETTING(user), QStringLiteral("anna@example.com")},
        {PreferencesToSettingsItem::strOnlinePassword, QStringLiteral("s3cret"), SETTING(password), QStringLiteral("s3cret")},
        {PreferencesToSettingsItem::isOnlineSaveAccount, 0, SETTING(rememberPassword), 0},
        {PreferencesToSettingsItem::isOnlineAutoLogin, 0, SETTING(disableAutoLogin), 1},
        {PreferencesToSettingsItem::strFtpAddress, QStringLiteral("ftp.example.com/books"), SETTING(ftpString),
         QStringLiteral("ftp://ftp.example.com/books")},
    };
    return rows;
}
#undef SETTING

class PreferencesToSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ImageUtility::applyQualityList(kShippedQualityList);
        settings.setVerifyCode(QStringLiteral("A1B2"));
        for (const Copy &row : copies())
            ASSERT_TRUE(preferences.setValue(row.preference, row.item)) << int(row.item);
    }
    void TearDown() override { ImageUtility::applyQualityList(kShippedQualityList); }

    static std::vector<std::pair<int, int>> qualityTable()
    {
        std::vector<std::pair<int, int>> table;
        for (int level = 0; level < 5; ++level)
            table.emplace_back(ImageUtility::getImageQualityByLevel(level), ImageUtility::getImageDPIByLevel(level));
        return table;
    }

    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("apply-preferences"));
    UserDefaults defaults{folder + QStringLiteral("/settings.ini")};
    SecretStore secrets;
    AppSettings settings{defaults, secrets};
    PreferencesSettings preferences{folder + QStringLiteral("/.preferencesSettings"), settings, secrets};
};
} // namespace

TEST_F(PreferencesToSettingsTest, WithoutItem7NothingChanges)
{
    std::vector<QVariant> before;
    for (const Copy &row : copies())
        before.push_back(row.setting(settings));
    preferences.setQualityArray({QStringLiteral("50,50"), QStringLiteral("50,50"), QStringLiteral("50,50"),
                                 QStringLiteral("50,50"), QStringLiteral("50,50")});
    const auto tableBefore = qualityTable();

    preferences.setValue(0, PreferencesToSettingsItem::isPriorityPreferences);
    EXPECT_FALSE(applyPreferencesToSettings(preferences, settings));

    for (std::size_t row = 0; row < copies().size(); ++row)
        EXPECT_EQ(copies()[row].setting(settings), before[row]) << "item " << int(copies()[row].item);
    EXPECT_EQ(settings.VerifyCode(), QStringLiteral("A1B2"));
    EXPECT_EQ(qualityTable(), tableBefore);
}

TEST_F(PreferencesToSettingsTest, WithItem7EveryItemReachesItsSetting)
{
    preferences.setValue(1, PreferencesToSettingsItem::isPriorityPreferences);
    EXPECT_TRUE(applyPreferencesToSettings(preferences, settings));
    for (const Copy &row : copies())
        EXPECT_EQ(row.setting(settings), row.expected) << "item " << int(row.item);
    EXPECT_EQ(settings.VerifyCode(), QString());
}

TEST_F(PreferencesToSettingsTest, FlagsThatTurnOverTheOtherWay)
{
    struct Case
    {
        int appQuitDirect;
        int windowHide;
        int autoLogin;
        int disableAutoLogin;
    };
    preferences.setValue(1, PreferencesToSettingsItem::isPriorityPreferences);
    for (const Case c : {Case{0, 1, 1, 0}, Case{1, 2, 0, 1}, Case{-1, 2, 7, 0}}) {
        preferences.setValue(c.appQuitDirect, PreferencesToSettingsItem::isAppQuitDirect);
        preferences.setValue(c.autoLogin, PreferencesToSettingsItem::isOnlineAutoLogin);
        applyPreferencesToSettings(preferences, settings);
        EXPECT_EQ(settings.iAppWindowHide(), c.windowHide) << c.appQuitDirect;
        EXPECT_EQ(settings.disableAutoLogin(), c.disableAutoLogin) << c.autoLogin;
    }
}

TEST_F(PreferencesToSettingsTest, FtpAccountBecomesOneAddressThatKeepsItsPort)
{
    struct Case
    {
        QString address, port, user, password;
        QString ftpString;
        int portReadBack;
    };
    const Case cases[] = {
        {QStringLiteral("ftp.example.com/books"), QStringLiteral("2121"), QStringLiteral("anna"),
         QStringLiteral("s3cret"), QStringLiteral("ftp://anna:s3cret@ftp.example.com/books:2121"), 2121},
        {QStringLiteral("ftp.example.com"), QStringLiteral("21"), QStringLiteral("anna"), QString(),
         QStringLiteral("ftp://anna@ftp.example.com"), 21},
        {QStringLiteral("ftp.example.com"), QString(), QStringLiteral("a b"), QStringLiteral("p@ss:w"),
         QStringLiteral("ftp://a%20b:p%40ss%3Aw@ftp.example.com"), 21},
        // A port written into the address counts while the port field is empty.
        {QStringLiteral("ftp://files.example.org:2200/up"), QString(), QString(), QString(),
         QStringLiteral("ftp://files.example.org/up:2200"), 2200},
        {QString(), QStringLiteral("2121"), QStringLiteral("anna"), QStringLiteral("s3cret"), QString(), 0},
    };
    preferences.setValue(1, PreferencesToSettingsItem::isPriorityPreferences);
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.ftpString));
        preferences.setStrFtpAddress(c.address);
        preferences.setStrFtpPort(c.port);
        preferences.setStrFtpUser(c.user);
        preferences.setStrFtpPassword(c.password);
        applyPreferencesToSettings(preferences, settings);
        EXPECT_EQ(settings.ftpString(), c.ftpString);
        if (c.ftpString.isEmpty())
            continue;
        FTPInfo readBack;
        readBack.setFromURLString(settings.ftpString());
        EXPECT_EQ(readBack.port(), c.portReadBack);
        EXPECT_EQ(readBack.user(), c.user);
        EXPECT_EQ(readBack.password(), c.password);
    }
}

TEST_F(PreferencesToSettingsTest, QualityListSetsTheLevelsOfWellFormedEntries)
{
    using Table = std::vector<std::pair<int, int>>;
    const Table start{{97, 216}, {92, 144}, {65, 120}, {45, 72}, {25, 60}};
    struct Case
    {
        const char *name;
        QStringList list;
        Table table;
    };
    const Case cases[] = {
        {"the default list",
         {"97,144", "85,144", "65,120", "45,70", "25,60"},
         {{97, 144}, {85, 144}, {65, 120}, {45, 70}, {25, 60}}},
        {"four entries", {"10,10", "20,20", "30,30", "40,40"}, start},
        {"entries without exactly one comma are skipped",
         {"90,200", "80", "70,100,5", "60;90", "50,50"},
         {{90, 200}, {92, 144}, {65, 120}, {45, 72}, {50, 50}}},
        {"a sixth entry is ignored",
         {"90,200", "80,150", "70,100", "60,90", "50,50", "1,1"},
         {{90, 200}, {80, 150}, {70, 100}, {60, 90}, {50, 50}}},
    };
    preferences.setValue(1, PreferencesToSettingsItem::isPriorityPreferences);
    for (const Case &c : cases) {
        ImageUtility::applyQualityList(kShippedQualityList);
        preferences.setQualityArray(c.list);
        applyPreferencesToSettings(preferences, settings);
        EXPECT_EQ(qualityTable(), c.table) << c.name;
    }
}
