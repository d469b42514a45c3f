#include "core/AppLog.h"
#include "core/AppSettings.h"
#include "core/PreferencesSettings.h"
#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/PropertyList.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
using Item = PreferencesSettings::Item;

const QStringList kQualities{QStringLiteral("97,144"), QStringLiteral("85,144"), QStringLiteral("65,120"),
                             QStringLiteral("45,70"), QStringLiteral("25,60")};

QByteArray encipher(const QByteArray &data)
{
    return securityCryptData(data, BuiltInKeys::productOwer().toLatin1()).value_or(QByteArray());
}

QVariantMap decipheredFile(const QString &path)
{
    return PropertyList::fromData(encipher(TestFiles::read(path))).toMap();
}

unsigned fileMode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 0777) : 0;
}

// A preferences file, the AppSettings it migrates from and a keyring, all of the test's own.
class PreferencesSettingsTest : public ::testing::Test
{
protected:
    QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("preferences"));
    QString path = folder + QStringLiteral("/app/.preferencesSettings");
    UserDefaults defaults{folder + QStringLiteral("/settings.ini")};
    SecretStore secrets;
    AppSettings settings{defaults, secrets};

    bool writeFile(const QVariantMap &values)
    {
        return TestFiles::write(path, encipher(PropertyList::toXmlData(values)));
    }
};
} // namespace

TEST_F(PreferencesSettingsTest, ItemsAreAddressedByNumber)
{
    PreferencesSettings preferences(path, settings, secrets);
    preferences.setDefaultValues(); // rather than what was taken from AppSettings
    EXPECT_FALSE(preferences.valueAtIndex(53).isValid());
    EXPECT_FALSE(preferences.valueAtIndex(-1).isValid());
    EXPECT_EQ(preferences.valueAtIndex(16).toStringList(), kQualities);
    EXPECT_EQ(preferences.valueAtIndex(45), QVariant(1));
    EXPECT_EQ(preferences.valueAtIndex(3), QVariant(800));
    EXPECT_EQ(preferences.valueAtIndex(6), QVariant(QStringLiteral("Neat#Black")));
    EXPECT_EQ(preferences.valueAtIndex(Item::iPrefrencesVersion), QVariant(0));

    std::array<QVariant, PreferencesSettings::kItemCount> before;
    for (int i = 0; i < PreferencesSettings::kItemCount; ++i)
        before[i] = preferences.valueAtIndex(i);
    EXPECT_FALSE(preferences.setValue(1, 53));
    // Values of another kind are refused; a number in a text counts as a number.
    EXPECT_FALSE(preferences.setValue(QStringList{QStringLiteral("a")}, Item::iWindowWidth));
    EXPECT_FALSE(preferences.setValue(QStringLiteral("wide"), Item::iWindowWidth));
    EXPECT_FALSE(preferences.setValue(7, Item::strTitle));
    EXPECT_FALSE(preferences.setValue(QStringLiteral("97,144"), Item::qualityArray));
    for (int i = 0; i < PreferencesSettings::kItemCount; ++i)
        EXPECT_EQ(preferences.valueAtIndex(i), before[i]) << i;

    EXPECT_TRUE(preferences.setValue(QStringLiteral("1024"), Item::iWindowWidth));
    EXPECT_EQ(preferences.valueAtIndex(3), QVariant(1024));
    preferences.setStrTitle(QStringLiteral("My book"));
    EXPECT_EQ(preferences.valueAtIndex(29), QVariant(QStringLiteral("My book")));
}

TEST_F(PreferencesSettingsTest, FirstStartMigratesFromAppSettingsAndSavesAnEncipheredPrivateFile)
{
    settings.setIAppWindowHide(1);
    settings.setDisableAutoLogin(1);
    settings.setImportPageRangeType(2);
    settings.setLastOutputFileName(QStringLiteral("Catalogue"));
    settings.setStrIcoFile(QStringLiteral("/icons/book.ico"));
    settings.setFtpString(QStringLiteral("ftp://bob:ftp-S3cret@host.example/books:2121"));

    const PreferencesSettings preferences(path, settings, secrets);
    EXPECT_EQ(preferences.valueAtIndex(Item::isAppQuitDirect), QVariant(0));
    EXPECT_EQ(preferences.valueAtIndex(Item::isOnlineAutoLogin), QVariant(0));
    EXPECT_EQ(preferences.valueAtIndex(Item::iPageRange), QVariant(2));
    EXPECT_EQ(preferences.strOutputName(), QStringLiteral("Catalogue"));
    EXPECT_EQ(preferences.strExeIconFile(), QStringLiteral("/icons/book.ico"));
    EXPECT_EQ(preferences.strFtpAddress(), QStringLiteral("ftp://host.example/books"));
    EXPECT_EQ(preferences.strFtpPort(), QStringLiteral("2121"));
    EXPECT_EQ(preferences.strFtpUser(), QStringLiteral("bob"));
    EXPECT_EQ(preferences.strFtpPassword(), QStringLiteral("ftp-S3cret"));
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFTryFlag), QVariant(51));

    const QByteArray bytes = TestFiles::read(path);
    ASSERT_NE(bytes, QByteArray("<missing>"));
    for (const char *plain : {"<plist", "<?xml", "iWindowWidth", "qualityArray", "Catalogue", "S3cret"})
        EXPECT_FALSE(bytes.contains(plain)) << plain;
    EXPECT_EQ(fileMode(path), 0600u);

    const QVariantMap stored = decipheredFile(path);
    EXPECT_EQ(stored.size(), PreferencesSettings::kItemCount);
    EXPECT_EQ(stored.value(QStringLiteral("iPrefrencesVersion")), QVariant(qint64(1)));
    EXPECT_EQ(stored.value(QStringLiteral("strOutputName")), QVariant(QStringLiteral("Catalogue")));
    EXPECT_EQ(stored.value(QStringLiteral("qualityArray")).toStringList(), kQualities);
    EXPECT_EQ(stored.value(QStringLiteral("strFtpPassword")), QVariant(QString()));
    EXPECT_EQ(stored.value(QStringLiteral("_loadType")), QVariant(qint64(0)));
}

TEST_F(PreferencesSettingsTest, QuittingTheGeneratedApplicationFollowsTheWindowHideSetting)
{
    for (const int hide : {0, 1}) {
        settings.setIAppWindowHide(hide);
        const PreferencesSettings preferences(folder + QStringLiteral("/hide%1/.preferencesSettings").arg(hide),
                                              settings, secrets);
        EXPECT_EQ(preferences.valueAtIndex(Item::isAppQuitDirect), QVariant(1 - hide)) << hide;
    }
}

TEST_F(PreferencesSettingsTest, SavedValuesReadBackInANewInstance)
{
    {
        PreferencesSettings preferences(path, settings, secrets);
        preferences.setValue(1, Item::isCustomSize);
        preferences.setValue(1280, Item::iWindowWidth);
        preferences.setQualityArray({QStringLiteral("90,150")});
        preferences.setStrKeywords(QStringLiteral("atlas, maps <old> & \"new\""));
        preferences.setStrOnlinePassword(QStringLiteral("online-S3cret"));
        ASSERT_TRUE(preferences.saveToSettingsFile());
    }
    const PreferencesSettings reloaded(path, settings, secrets);
    EXPECT_EQ(reloaded.valueAtIndex(Item::isCustomSize), QVariant(1));
    EXPECT_EQ(reloaded.valueAtIndex(Item::iWindowWidth), QVariant(1280));
    EXPECT_EQ(reloaded.qualityArray(), QStringList{QStringLiteral("90,150")});
    EXPECT_EQ(reloaded.strKeywords(), QStringLiteral("atlas, maps <old> & \"new\""));
    EXPECT_EQ(reloaded.strOnlinePassword(), QStringLiteral("online-S3cret"));
    EXPECT_EQ(reloaded.strOutputFolder(), settings.lastOutputFileFolder());
}

TEST_F(PreferencesSettingsTest, FileWithoutQualityListLoadsAnEmptyOneAndIsNotSavedAgain)
{
    ASSERT_TRUE(writeFile({{QStringLiteral("iPrefrencesVersion"), 1},
                           {QStringLiteral("iWindowWidth"), 1024},
                           {QStringLiteral("strTitle"), QStringLiteral("Atlas")},
                           {QStringLiteral("noSuchItem"), QStringLiteral("ignored")}}));
    const QByteArray before = TestFiles::read(path);

    const PreferencesSettings preferences(path, settings, secrets);
    EXPECT_TRUE(preferences.qualityArray().isEmpty());
    EXPECT_EQ(preferences.valueAtIndex(Item::iWindowWidth), QVariant(1024));
    EXPECT_EQ(preferences.strTitle(), QStringLiteral("Atlas"));
    EXPECT_EQ(preferences.valueAtIndex(Item::iWindowHeight), QVariant(600));
    EXPECT_EQ(TestFiles::read(path), before);
}

TEST_F(PreferencesSettingsTest, FileOfAnOlderVersionIsUpgradedAndSaved)
{
    ASSERT_TRUE(writeFile({{QStringLiteral("iSWFTryFlag"), 3}, {QStringLiteral("qualityArray"), kQualities}}));
    const PreferencesSettings preferences(path, settings, secrets);
    EXPECT_EQ(preferences.valueAtIndex(Item::iSWFTryFlag), QVariant(3 | 0x20));
    const QVariantMap stored = decipheredFile(path);
    EXPECT_EQ(stored.value(QStringLiteral("iPrefrencesVersion")), QVariant(qint64(1)));
    EXPECT_EQ(stored.value(QStringLiteral("iSWFTryFlag")), QVariant(qint64(35)));
}

TEST_F(PreferencesSettingsTest, UnreadableFileGivesEveryDefaultAndIsLeftAlone)
{
    const QByteArray cases[] = {QByteArray("not enciphered at all"), QByteArray(),
                                PropertyList::toXmlData(QVariantMap{{QStringLiteral("iWindowWidth"), 1024}})};
    for (const QByteArray &content : cases) {
        ASSERT_TRUE(TestFiles::write(path, content));
        PreferencesSettings preferences(path, settings, secrets);
        EXPECT_EQ(preferences.qualityArray(), kQualities);
        EXPECT_EQ(preferences.valueAtIndex(Item::iWindowWidth), QVariant(800));
        EXPECT_EQ(TestFiles::read(path), content);
        EXPECT_FALSE(preferences.loadPreferences());
    }
    EXPECT_TRUE(TestFiles::read(AppLog::logFilePath()).contains("cannot be read; the default preferences are used."));
}

TEST(PreferencesSettings, LivesInTheApplicationFolder)
{
    EXPECT_EQ(PreferencesSettings::filePath(),
              TestEnvironment::homePath() + "/.local/share/Tamberlo/Sorvane_Studio_/.preferencesSettings");
}

TEST(PreferencesSettings, NoSecretReachesAFileInHome)
{
    const QString online = QStringLiteral("Online-Pw-7Q2x");
    const QString ftp = QStringLiteral("Ftp-Pw-9Z4k");
    AppSettings &settings = AppSettings::shareInstance();
    settings.setPassword(online);
    settings.setFtpString(QStringLiteral("ftp://bob:%1@host.example/books").arg(ftp));
    ASSERT_TRUE(settings.saveSettings());
    PreferencesSettings &preferences = PreferencesSettings::shareInstance();
    EXPECT_EQ(preferences.strFtpPassword(), ftp);
    preferences.setStrOnlinePassword(online);
    ASSERT_TRUE(preferences.saveToSettingsFile());

    ASSERT_TRUE(QFileInfo::exists(PreferencesSettings::filePath()));
    ASSERT_TRUE(QFileInfo::exists(UserDefaults::standardFilePath()));
    int files = 0;
    QDirIterator it(TestEnvironment::homePath(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QByteArray content = TestFiles::read(file);
        ++files;
        for (const QString &secret : {online, ftp}) {
            const QByteArray utf16(reinterpret_cast<const char *>(secret.utf16()), secret.size() * 2);
            EXPECT_FALSE(content.contains(secret.toUtf8())) << qPrintable(file);
            EXPECT_FALSE(content.contains(utf16)) << qPrintable(file);
        }
    }
    EXPECT_GE(files, 2);

    // And both come back from the keyring.
    const AppSettings reloaded(UserDefaults::standard(), SecretStore::standard());
    EXPECT_EQ(reloaded.password(), online);
    const PreferencesSettings reloadedPreferences(PreferencesSettings::filePath(), settings, SecretStore::standard());
    EXPECT_EQ(reloadedPreferences.strOnlinePassword(), online);
    EXPECT_EQ(reloadedPreferences.strFtpPassword(), ftp);
}

TEST_F(PreferencesSettingsTest, DefaultValuesCanBeReadWithoutResettingTheStore)
{
    PreferencesSettings preferences(path, settings, secrets);
    preferences.setStrTitle(QStringLiteral("Kept"));
    EXPECT_EQ(PreferencesSettings::defaultValueAtIndex(int(Item::strTitle)), QVariant(QStringLiteral("Demo")));
    EXPECT_EQ(preferences.strTitle(), QStringLiteral("Kept"));
    EXPECT_FALSE(PreferencesSettings::defaultValueAtIndex(-1).isValid());
    EXPECT_FALSE(PreferencesSettings::defaultValueAtIndex(PreferencesSettings::kItemCount).isValid());

    preferences.setDefaultValues();
    for (int i = 0; i < PreferencesSettings::kItemCount; ++i)
        EXPECT_EQ(PreferencesSettings::defaultValueAtIndex(i), preferences.valueAtIndex(i)) << i;
}
