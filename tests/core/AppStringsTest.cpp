#include "core/AppLanguage.h"
#include "core/AppLanguageBundle.h"
#include "core/AppStrings.h"
#include "core/AppUtility.h"
#include "core/StringTableFolder.h"
#include "platform/AppPaths.h"
#include "platform/security/SecurityBridge.h"
#include "support/TestEnvironment.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
QByteArray tableJson(const QVariantMap &texts)
{
    return QJsonDocument(QJsonObject::fromVariantMap(texts)).toJson();
}

class AppStringsTest : public ::testing::Test
{
protected:
    void SetUp() override { AppLanguage::setDefaultLanguageCode(QStringLiteral("de")); }

    // A folder laid out like the resources or a language bundle.
    QString folderWith(const QList<std::pair<QString, QVariantMap>> &tables)
    {
        const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("strings"));
        for (const auto &[code, texts] : tables)
            TestFiles::write(QStringLiteral("%1/%2.lproj/PellinLocale.json").arg(folder, code), tableJson(texts));
        return folder;
    }

    const QString noBundle = TestEnvironment::homePath() + QStringLiteral("/no-such-bundle");
    const QVariantMap german{{QStringLiteral("Cancel"), QStringLiteral("Abbrechen")},
                             {QStringLiteral("Same"), QStringLiteral("Same")},
                             {QStringLiteral("ProjectPanel-Open"), QStringLiteral("Öffnen")}};
};
} // namespace

TEST_F(AppStringsTest, TheTableOfTheLanguageGivesTheTextAndTheDefaultOtherwise)
{
    AppStrings strings(noBundle, folderWith({{QStringLiteral("de"), german}}));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("ProjectPanel-Open"), QStringLiteral("Open")), QStringLiteral("Öffnen"));
    // A key mapped to itself is untranslated; a missing key has no text.
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Same"), QStringLiteral("Default")), QStringLiteral("Default"));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Missing-Key"), QStringLiteral("Missing")), QStringLiteral("Missing"));
}

TEST_F(AppStringsTest, WithoutAnyTableEveryKeyGivesItsDefault)
{
    AppStrings strings(noBundle, folderWith({}));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Cancel"));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("batchD-Start"), QStringLiteral("Start")), QStringLiteral("Start"));
}

TEST_F(AppStringsTest, ALanguageWithoutItsOwnTableUsesTheEnglishOne)
{
    AppLanguage::setDefaultLanguageCode(QStringLiteral("fr"));
    AppStrings strings(noBundle, folderWith({{QStringLiteral("en"), {{QStringLiteral("YES"), QStringLiteral("Yes")}}},
                                             {QStringLiteral("de"), german}}));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("YES"), QStringLiteral("YES")), QStringLiteral("Yes"));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Cancel"));
}

TEST_F(AppStringsTest, TheFirstTableFoundIsKeptForTheLifeOfTheProcess)
{
    const QString folder = folderWith({{QStringLiteral("de"), german}});
    AppStrings strings(noBundle, folder);
    ASSERT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    TestFiles::write(folder + QStringLiteral("/de.lproj/PellinLocale.json"),
                     tableJson({{QStringLiteral("Cancel"), QStringLiteral("Changed")}}));
    AppLanguage::setDefaultLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
}

TEST_F(AppStringsTest, AnInstalledBundleIsPreferredToTheProgramsOwnTables)
{
    const QString bundle = folderWith({{QStringLiteral("de"), {{QStringLiteral("Cancel"), QStringLiteral("Bundle")}}}});
    AppStrings strings(bundle, folderWith({{QStringLiteral("de"), german}}));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Bundle"));
}

TEST_F(AppStringsTest, LookupsStartingOnManyThreadsAllGetTheirTexts)
{
    QVariantMap texts;
    for (int i = 0; i < 500; ++i)
        texts.insert(QStringLiteral("Key-%1").arg(i), QStringLiteral("Text %1").arg(i));
    AppStrings strings(noBundle, folderWith({{QStringLiteral("de"), texts}}));
    std::atomic<int> wrong{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < 500; ++i) {
                const int n = (i + t * 61) % 500;
                if (strings.loadAppString(QStringLiteral("Key-%1").arg(n), QStringLiteral("default"))
                    != QStringLiteral("Text %1").arg(n))
                    ++wrong;
            }
        });
    }
    go = true;
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST_F(AppStringsTest, TheShippedPackageIsInstalledOnceAndServesTheTexts)
{
    ASSERT_TRUE(QFileInfo::exists(AppPaths::resourcePath(QStringLiteral("dataFiles/app.lngs"))));
    const QString bundle = AppLanguageBundle::languageBundlePath();
    EXPECT_EQ(bundle, AppPaths::userAppFolderPath() + QStringLiteral("/appLanguage/SorvaneLanguage.bundle"));
    ASSERT_FALSE(QFileInfo::exists(bundle));

    EXPECT_TRUE(AppLanguageBundle::installAppLanguage());
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/en.lproj/PellinLocale.json")).isFile());
    EXPECT_TRUE(QFileInfo(bundle + QStringLiteral("/de.lproj/PellinLocale.json")).isFile());
    EXPECT_FALSE(AppLanguageBundle::installAppLanguage()); // same version: left as it is

    // The bundle alone (no program tables beside it) answers, and so does the
    // process-wide lookup.
    AppStrings bundleOnly(bundle, folderWith({}));
    EXPECT_EQ(bundleOnly.loadAppString(QStringLiteral("Cancel"), QStringLiteral("Cancel")), QStringLiteral("Abbrechen"));
    EXPECT_EQ(loadAppString(QStringLiteral("NO"), QStringLiteral("NO")), QStringLiteral("Nein"));
}

TEST_F(AppStringsTest, ABundleOfAnEarlierProgramGivesWayToTheShippedTables)
{
    // What an earlier program installed: a table of a few keys, version 1.
    const QString bundle = AppLanguageBundle::languageBundlePath();
    const QString folder = QFileInfo(bundle).path();
    ASSERT_TRUE(TestFiles::write(bundle + QStringLiteral("/de.lproj/PellinLocale.json"),
                                 tableJson({{QStringLiteral("Cancel"), QStringLiteral("Abbrechen")}})));
    loadSvSecurityDylib();
    ASSERT_TRUE(TestFiles::write(folder + QStringLiteral("/.ver"),
                                 securityEncodeText(QStringLiteral("1")).value_or(QString()).toUtf8()));
    ASSERT_FALSE(AppUtility::isNeedInstallPKGToPath(folder, QStringLiteral("1")));

    EXPECT_TRUE(AppLanguageBundle::installAppLanguage());
    AppStrings strings(bundle, folderWith({}));
    EXPECT_EQ(strings.loadAppString(QStringLiteral("batchD-Start"), QStringLiteral("Start")), QStringLiteral("Starten"));
}

TEST_F(AppStringsTest, TheProgramsOwnTablesAreShipped)
{
    AppStrings strings(noBundle, AppPaths::resourcesFolder());
    EXPECT_EQ(strings.loadAppString(QStringLiteral("YES"), QStringLiteral("YES")), QStringLiteral("Ja"));
}

// German is the second shipped language: it has a text for every key the
// English table has, so no window falls back to English in part.
TEST_F(AppStringsTest, TheGermanTableCoversEveryEnglishKey)
{
    const StringTableFolder tables(AppPaths::resourcesFolder());
    const std::optional<QHash<QString, QString>> english = tables.table(QStringLiteral("en"));
    const std::optional<QHash<QString, QString>> german = tables.table(QStringLiteral("de"));
    ASSERT_TRUE(english && german);
    QStringList missing;
    for (auto it = english->cbegin(); it != english->cend(); ++it) {
        if (!german->contains(it.key()))
            missing.append(it.key());
    }
    EXPECT_EQ(missing, QStringList());
    AppStrings strings(noBundle, AppPaths::resourcesFolder());
    EXPECT_EQ(strings.loadAppString(QStringLiteral("AlertS-%i points"), QStringLiteral("%i points")),
              QStringLiteral("%i Punkte"));
}

TEST(FillAppTextTest, FillsThePlaceholdersInTurnAndKeepsPercentSigns)
{
    const struct {
        const char *text;
        QStringList values;
        const char *filled;
    } cases[] = {
        {"Connection:%i", {QStringLiteral("12")}, "Connection:12"},
        {"\"%@\" download completely!", {QStringLiteral("Manual")}, "\"Manual\" download completely!"},
        {"Downloading: %i%%", {QStringLiteral("40")}, "Downloading: 40%"},
        {"%i%% of %@", {QStringLiteral("5"), QStringLiteral("a %i book")}, "5% of a %i book"},
        {"Wird geladen: %i %%", {QStringLiteral("7")}, "Wird geladen: 7 %"},
        // Too few values leave the rest as it stands.
        {"%@ of %@", {QStringLiteral("1")}, "1 of %@"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fillAppText(QString::fromUtf8(c.text), c.values), QString::fromUtf8(c.filled)) << c.text;
}
