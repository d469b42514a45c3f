#include "core/AppSettings.h"
#include "platform/AppPaths.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {
const QString kService = QStringLiteral("Sorvane Studio");

// A settings file and a keyring of its own for each test.
class AppSettingsTest : public ::testing::Test
{
protected:
    QString iniPath = TestEnvironment::makeScratchFolder(QStringLiteral("settings")) + QStringLiteral("/settings.ini");
    UserDefaults defaults{iniPath};
    SecretStore secrets;

    QString stored(const QString &key) const { return defaults.value(key).toString(); }
};

// Every property with the text its default is stored as.
QList<std::pair<QString, QString>> storedDefaults()
{
    const QString script =
        QStringLiteral("<script type=text/javascript> \n//put your javascript code below\n</script>");
    return {
        {"outputMobileVersion", "0"}, {"mobileTmplName", "Flip"}, {"languageOrder", ""}, {"lastImportedFile", ""},
        {"importPageRangeType", "0"}, {"importPageRange", ""}, {"importQualityLevel", "0"}, {"ocrMode", "1"},
        {"ocrLanguage", "eng"}, {"lastOutputFileFolder", AppPaths::documentsFolder() + QStringLiteral("/Tamberlo/")},
        {"lastOutputFileName", "Tamberlo"}, {"lastOutputFileTitle", "Demo"}, {"lastOutputKeyWords", ""},
        {"lastOutputDescription", ""}, {"lastOutputAddScript", script}, {"strMobileBGColor", "0x000000"},
        {"strFlipStyle", "Flip"}, {"strDoublePageSlide", "Yes"}, {"loadType", "0"}, {"compressToZip", "0"},
        {"convertBasicHtml", "0"}, {"isAdvancedModify", "0"}, {"outputType", "0"}, {"importBookmark", "1"},
        {"importLinks", "1"}, {"importSearch", "1"}, {"detectWidePage", "1"}, {"lastUsedTemplateName", "Neat"},
        {"renderEngineType", "0"}, {"isWindowRollUp", "0"}, {"SelectType", "0"}, {"insertPDFPos", "0"},
        {"insertImagePos", "0"}, {"iWindowHide", "1"}, {"iAppWindowHide", "1"}, {"appIconFile", ""},
        {"appVersion", "1.0"}, {"appIdentifier", "com.tamberlo.sorvanestudio.book"}, {"strWindowSize", ""},
        {"strExeSize", "MAX"}, {"strIcoFile", ""}, {"user", ""}, {"password", ""}, {"rememberPassword", "0"},
        {"disableAutoLogin", "0"}, {"onlineStatus", "0"}, {"historyRecords", ""}, {"VerifyCode", ""},
        {"bookmarkTabAlpha", "70"}, {"topOrSide", "Top"}, {"ftpString", ""}, {"showUploadDetail", "1"},
    };
}

// Old stored form: both texts encoded with one key text, as earlier versions saved them.
std::pair<QString, QString> encodeWithOneKey(const QByteArray &first, const QByteArray &second, QByteArray *key)
{
    *key = securityGetKeyText().value_or(QByteArray());
    const auto encode = [&](const QByteArray &text) {
        return QString::fromLatin1(securityEncodeBuffer(securityPreEncode(text).value_or(QByteArray()) + *key)
                                       .value_or(QByteArray()));
    };
    return {encode(first), encode(second)};
}
} // namespace

TEST_F(AppSettingsTest, EmptyDefaultsGiveEveryDefaultAndStoreItUnderItsOwnName)
{
    const AppSettings settings(defaults, secrets);
    EXPECT_EQ(settings.lastOutputFileTitle(), QStringLiteral("Demo"));
    EXPECT_EQ(settings.bookmarkTabAlpha(), 70);
    EXPECT_EQ(settings.importLinks(), 1);
    EXPECT_EQ(settings.ocrMode(), 1);
    EXPECT_EQ(settings.ocrLanguage(), QStringLiteral("eng"));
    EXPECT_TRUE(settings.VerifyCode().isEmpty());

    ASSERT_TRUE(settings.saveSettings());
    const auto expected = storedDefaults();
    ASSERT_EQ(expected.size(), 52);
    for (const auto &[key, value] : expected) {
        EXPECT_TRUE(defaults.contains(key)) << qPrintable(key);
        EXPECT_EQ(stored(key), value) << qPrintable(key);
    }
}

TEST_F(AppSettingsTest, EveryPropertyReadsBackWhatWasStored)
{
    // A value other than the default for every property but the three secret-bearing ones.
    QList<std::pair<QString, QString>> values;
    int n = 2;
    for (const auto &[key, defaultValue] : storedDefaults()) {
        if (key == QLatin1String("password") || key == QLatin1String("ftpString") || key == QLatin1String("VerifyCode"))
            continue;
        bool isNumber = false;
        defaultValue.toInt(&isNumber);
        values.append({key, isNumber ? QString::number(n++) : key + QStringLiteral(" \u00e9=;, \"x\"")});
    }
    for (const auto &[key, value] : values)
        ASSERT_TRUE(defaults.setValue(key, value));

    const AppSettings settings(defaults, secrets);
    EXPECT_EQ(settings.importQualityLevel(), defaults.value(QStringLiteral("importQualityLevel")).toInt());
    EXPECT_EQ(settings.lastUsedTemplateName(), QStringLiteral("lastUsedTemplateName \u00e9=;, \"x\""));

    ASSERT_TRUE(QFile::remove(iniPath));
    ASSERT_TRUE(settings.saveSettings());
    for (const auto &[key, value] : values)
        EXPECT_EQ(stored(key), value) << qPrintable(key);
}

TEST_F(AppSettingsTest, EachStoredValueIsTakenOrRefusedOnItsOwn)
{
    struct Case
    {
        QString key;
        QVariant stored;
        std::function<QVariant(const AppSettings &)> read;
        QVariant expected;
    };
    const QStringList list{QStringLiteral("3"), QStringLiteral("4")};
    const Case cases[] = {
        {"bookmarkTabAlpha", "0", [](const AppSettings &s) { return s.bookmarkTabAlpha(); }, 70},
        {"lastOutputFileName", "", [](const AppSettings &s) { return s.lastOutputFileName(); }, "Tamberlo"},
        {"lastOutputFileTitle", "", [](const AppSettings &s) { return s.lastOutputFileTitle(); }, "Demo"},
        {"importQualityLevel", "5", [](const AppSettings &s) { return s.importQualityLevel(); }, 5},
        {"insertPDFPos", " -3 pages", [](const AppSettings &s) { return s.insertPDFPos(); }, -3},
        {"importLinks", list, [](const AppSettings &s) { return s.importLinks(); }, 1},
        {"ocrMode", "none", [](const AppSettings &s) { return s.ocrMode(); }, 1},
        {"mobileTmplName", list, [](const AppSettings &s) { return s.mobileTmplName(); }, "Flip"},
        {"strFlipStyle", "", [](const AppSettings &s) { return s.strFlipStyle(); }, ""},
    };
    for (const Case &c : cases)
        ASSERT_TRUE(defaults.setValue(c.key, c.stored));
    // Unset: the OCR language keeps "eng" rather than becoming empty.
    const AppSettings settings(defaults, secrets);
    for (const Case &c : cases)
        EXPECT_EQ(c.read(settings), c.expected) << qPrintable(c.key);
    EXPECT_EQ(settings.ocrLanguage(), QStringLiteral("eng"));
}

TEST_F(AppSettingsTest, PasswordsGoToTheSecretStoreAndTheFtpAddressIsStoredEncodedWithoutIt)
{
    const QString address = QStringLiteral("ftp://bob:ftp-S3cret@host.example/books:2121");
    {
        AppSettings settings(defaults, secrets);
        settings.setPassword(QStringLiteral("online-S3cret"));
        settings.setFtpString(address);
        ASSERT_TRUE(settings.saveSettings());
        EXPECT_TRUE(settings.VerifyCode().isEmpty());
        EXPECT_EQ(settings.ftpString(), address);
    }
    EXPECT_EQ(stored(QStringLiteral("password")), QString());
    const QString key = stored(QStringLiteral("VerifyCode"));
    EXPECT_EQ(key.size(), 8);
    const auto decoded = securityDecodeFromStorage(stored(QStringLiteral("ftpString")).toUtf8(), key.toUtf8(), 10);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, QByteArray("ftp://bob@host.example/books:2121"));
    const QByteArray file = TestFiles::read(iniPath);
    EXPECT_FALSE(file.contains("S3cret"));
    EXPECT_FALSE(file.contains("bob@"));

    const AppSettings reloaded(defaults, secrets);
    EXPECT_EQ(reloaded.password(), QStringLiteral("online-S3cret"));
    EXPECT_EQ(reloaded.ftpString(), address);
    EXPECT_TRUE(reloaded.VerifyCode().isEmpty());

    // Emptied passwords leave the keyring.
    AppSettings cleared(defaults, secrets);
    cleared.setPassword(QString());
    cleared.setFtpString(QStringLiteral("ftp://bob@host.example/books"));
    ASSERT_TRUE(cleared.saveSettings());
    EXPECT_FALSE(secrets.load(kService, QStringLiteral("AppSettings/password")).has_value());
    EXPECT_FALSE(secrets.load(kService, QStringLiteral("AppSettings/ftpPassword")).has_value());
}

TEST_F(AppSettingsTest, PasswordsEncodedByOlderVersionsReadBackAndLeaveTheFile)
{
    QByteArray key;
    const auto [password, ftp] = encodeWithOneKey("online-S3cret", "ftp://bob:ftp-S3cret@host.example/books", &key);
    ASSERT_FALSE(password.isEmpty());
    ASSERT_TRUE(defaults.setValue(QStringLiteral("password"), password));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("ftpString"), ftp));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("VerifyCode"), QString::fromLatin1(key)));

    const AppSettings settings(defaults, secrets);
    EXPECT_EQ(settings.password(), QStringLiteral("online-S3cret"));
    EXPECT_EQ(settings.ftpString(), QStringLiteral("ftp://bob:ftp-S3cret@host.example/books"));
    EXPECT_TRUE(settings.VerifyCode().isEmpty());

    ASSERT_TRUE(settings.saveSettings());
    EXPECT_EQ(stored(QStringLiteral("password")), QString());
    const auto decoded = securityDecodeFromStorage(stored(QStringLiteral("ftpString")).toUtf8(),
                                                   stored(QStringLiteral("VerifyCode")).toUtf8(), 10);
    EXPECT_EQ(decoded.value_or(QByteArray()), QByteArray("ftp://bob@host.example/books"));
    EXPECT_EQ(secrets.load(kService, QStringLiteral("AppSettings/password")), QStringLiteral("online-S3cret"));
    EXPECT_EQ(secrets.load(kService, QStringLiteral("AppSettings/ftpPassword")), QStringLiteral("ftp-S3cret"));
}

TEST_F(AppSettingsTest, TextsThatDoNotDecodeAreKeptAsStored)
{
    QByteArray key;
    const auto [password, ftp] = encodeWithOneKey("online-S3cret", "ftp://host.example/books", &key);
    const QString wrongKey = QStringLiteral("zzzzzzzz");
    ASSERT_NE(key, wrongKey.toLatin1());
    ASSERT_TRUE(defaults.setValue(QStringLiteral("password"), password));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("ftpString"), ftp));
    ASSERT_TRUE(defaults.setValue(QStringLiteral("VerifyCode"), wrongKey));

    const AppSettings settings(defaults, secrets);
    EXPECT_EQ(settings.VerifyCode(), wrongKey);
    ASSERT_TRUE(settings.saveSettings());
    EXPECT_EQ(stored(QStringLiteral("password")), password);
    EXPECT_EQ(stored(QStringLiteral("ftpString")), ftp);
    EXPECT_EQ(stored(QStringLiteral("VerifyCode")), wrongKey);
    EXPECT_FALSE(secrets.load(kService, QStringLiteral("AppSettings/password")).has_value());
}

TEST(AppSettings, ShareInstanceIsOneInstanceForAllThreads)
{
    std::vector<const AppSettings *> seen(8);
    std::vector<std::thread> threads;
    for (auto &slot : seen)
        threads.emplace_back([&slot] { slot = &AppSettings::shareInstance(); });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(std::set<const AppSettings *>(seen.begin(), seen.end()).size(), 1u);
    EXPECT_EQ(seen.front(), &AppSettings::shareInstance());
}
