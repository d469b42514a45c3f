// The website-package options kept between runs: defaults on the first
// opening, the module ID counted up by a run, and a save on leaving that
// writes only what changed.
#include "output/PluginPackageSettings.h"

#include "core/AppUtility.h"
#include "platform/PropertyList.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

// Checks that the package options survive from one settings object to the next through a single
// plist file. SetUp removes that file, so a test begins as a first opening; loadDictionaryFromFile
// then fills the object and writes defaults where no usable file exists. A digest taken at loading
// is compared with one over the current values to decide whether saveSettings has to write.
// Because the path is shared, tests that use it at the same time would disturb one another.
class PluginPackageSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The result is ignored, because on a first run there is no file to remove.
        QFile::remove(PluginPackageSettings::filePath());
        // The folder has to exist, since one test writes its own plist there before any settings
        // object has run.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(PluginPackageSettings::filePath()).path()));
    }

    // Reads the file directly instead of through a settings object, so a test sees what is on disk
    // and not what is in memory. Anything that is not a dictionary becomes an empty map and fails
    // the comparisons.
    static QVariantMap stored() { return PropertyList::fromFile(PluginPackageSettings::filePath()).toMap(); }
};

TEST_F(PluginPackageSettingsTest, TheFirstOpeningWritesTheDefaults)
{
    PluginPackageSettings settings;
    settings.loadDictionaryFromFile();
    EXPECT_EQ(QFileInfo(PluginPackageSettings::filePath()).fileName(), QStringLiteral(".pluginSettings.plist"));
    EXPECT_EQ(stored(), PluginPackageSettings::defaultValues());
    EXPECT_EQ(settings.value(QStringLiteral("name")), QStringLiteral("zidezido-plugin"));
    EXPECT_EQ(settings.value(QStringLiteral("jID")), QStringLiteral("1"));
    // The reference digest stays unset, so leaving writes the file again.
    EXPECT_TRUE(settings.loadValueMd5().isEmpty());
    // The digest is over the values in the order of their keys.
    EXPECT_EQ(settings.settingsValueMD5(), AppUtility::MD5StringOfString(QStringLiteral("1710012.5zidezido-plugin0%%100")));
}

TEST_F(PluginPackageSettingsTest, ARunCountsUpTheModuleIdOfItsSystemOnly)
{
    struct Case
    {
        PublishPlugin::System system;
        QString jID; // proposed next
        QString dID;
    };
    const Case cases[] = {
        {PublishPlugin::Joomla, QStringLiteral("5"), QStringLiteral("9")},
        {PublishPlugin::Drupal, QStringLiteral("4"), QStringLiteral("10")},
        {PublishPlugin::WordPress, QStringLiteral("4"), QStringLiteral("9")},
    };
    for (const Case &check : cases) {
        // Without this the next system would start from the file the previous one saved, with its
        // reference digest already set.
        QFile::remove(PluginPackageSettings::filePath());
        PluginPackageSettings settings;
        settings.loadDictionaryFromFile();
        // Both IDs are set for every system, so a run that counted up the wrong one would show.
        // Joomla turns 4 into 5, Drupal turns 9 into 10, which also shows counting by number and
        // not by digit, and WordPress leaves both alone.
        settings.setValue(QStringLiteral("jID"), QStringLiteral("4"));
        settings.setValue(QStringLiteral("dID"), QStringLiteral("9"));
        ASSERT_TRUE(settings.saveForRun(check.system));
        // A second object reads the file back, so the raised ID is proved to be stored and not
        // just held in memory.
        PluginPackageSettings next;
        next.loadDictionaryFromFile();
        EXPECT_EQ(next.value(QStringLiteral("jID")), check.jID) << check.system;
        EXPECT_EQ(next.value(QStringLiteral("dID")), check.dID) << check.system;
        // After loading an existing file the reference digest matches the values, unlike on a
        // first opening, where it is empty.
        EXPECT_EQ(next.loadValueMd5(), next.settingsValueMD5());
    }
}

TEST_F(PluginPackageSettingsTest, LeavingWritesOnlyWhatChanged)
{
    PluginPackageSettings first;
    first.loadDictionaryFromFile();
    first.setValue(QStringLiteral("width"), QStringLiteral("640"));
    ASSERT_TRUE(first.saveSettings());

    PluginPackageSettings settings;
    settings.loadDictionaryFromFile();
    EXPECT_EQ(settings.value(QStringLiteral("width")), QStringLiteral("640"));
    // With the file gone, any write by the next save would show up as a new file.
    ASSERT_TRUE(QFile::remove(PluginPackageSettings::filePath()));
    // Having nothing to write still counts as success.
    EXPECT_TRUE(settings.saveSettings());
    EXPECT_FALSE(QFileInfo::exists(PluginPackageSettings::filePath())) << "nothing changed, nothing written";
    settings.setValue(QStringLiteral("unitW"), QStringLiteral("px"));
    EXPECT_TRUE(settings.saveSettings());
    EXPECT_EQ(stored().value(QStringLiteral("unitW")).toString(), QStringLiteral("px"));
    // The file was deleted above, so 640 can only come from memory: a save writes the whole set of
    // values, not just the changed one.
    EXPECT_EQ(stored().value(QStringLiteral("width")).toString(), QStringLiteral("640"));
}

TEST_F(PluginPackageSettingsTest, AFileThatLacksValuesOrIsDamagedGivesDefaults)
{
    // The ID is stored as a number on purpose; it must come back as the text 12. The missing keys
    // are filled from the defaults one by one, while the stored name stays.
    ASSERT_TRUE(PropertyList::writeXmlFile(QVariantMap{{QStringLiteral("name"), QStringLiteral("site")},
                                                       {QStringLiteral("jID"), 12}},
                                           PluginPackageSettings::filePath()));
    PluginPackageSettings settings;
    settings.loadDictionaryFromFile();
    EXPECT_EQ(settings.value(QStringLiteral("name")), QStringLiteral("site"));
    EXPECT_EQ(settings.value(QStringLiteral("jID")), QStringLiteral("12"));
    EXPECT_EQ(settings.value(QStringLiteral("unitW")), QStringLiteral("%"));
    EXPECT_EQ(settings.value(QStringLiteral("unitH")), QStringLiteral("%"));
    EXPECT_EQ(settings.value(QStringLiteral("dVer")), QStringLiteral("7"));

    // The XML breaks off inside the dictionary. Not even the readable part is used: loading falls
    // back to the defaults and replaces the damaged file with them.
    ASSERT_TRUE(TestFiles::write(PluginPackageSettings::filePath(), "<plist><dict><key>name</key>"));
    PluginPackageSettings damaged;
    damaged.loadDictionaryFromFile();
    EXPECT_EQ(damaged.value(QStringLiteral("name")), QStringLiteral("zidezido-plugin"));
    EXPECT_EQ(stored(), PluginPackageSettings::defaultValues());
}

} // namespace
