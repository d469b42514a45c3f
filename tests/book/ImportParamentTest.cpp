/*
 * Checks how import parameters start out, how they copy, and how they travel through AppSettings.
 * In the last test an ImportParament writes itself into AppSettings, which stands on a
 * UserDefaults file and a SecretStore, and is rebuilt from it, first from the same instance and
 * then from a second one opened on the saved file. That second reading depends on saveSettings
 * having succeeded first.
 */
#include "book/ImportParament.h"

#include "core/AppSettings.h"
#include "platform/SecretStore.h"
#include "platform/UserDefaults.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(ImportParamentTest, FreshParametersImportEverything)
{
    const ImportParament p;
    EXPECT_EQ(p.iPageRangeType(), 0);
    EXPECT_TRUE(p.strImportFile().isEmpty());
    EXPECT_TRUE(p.strPageRange().isEmpty());
    EXPECT_EQ(p.isImportBookMark(), 1);
    EXPECT_EQ(p.isImportLinks(), 1);
    EXPECT_EQ(p.isImportSearch(), 1);
    EXPECT_EQ(p.detectWidePage(), 1);
}

TEST(ImportParamentTest, CopyFromWritesAllFieldsIntoTheArgument)
{
    ImportParament source;
    source.setStrImportFile(QStringLiteral("/docs/a.pdf"));
    source.setIPageRangeType(1);
    source.setStrPageRange(QStringLiteral("1-3,7"));
    source.setIPageFormatIndex(2);
    source.setIQualityIndex(4);
    source.setIsImportBookMark(0);
    source.setIsImportLinks(0);
    source.setIsImportSearch(0);
    source.setDetectWidePage(0);
    // The snapshot must be taken before the call: a copy in the other direction would overwrite
    // source and still leave both objects equal.
    const ImportParament before = source;
    ImportParament target;

    source.copyFrom(target);

    EXPECT_TRUE(target == source);
    EXPECT_TRUE(source == before);
    // Rules out that the two compare equal because both ended up with the creation values.
    EXPECT_FALSE(target == ImportParament());
}

TEST(ImportParamentTest, TravelsThroughTheSettingsOfTheLastImport)
{
    const QString folder = TestEnvironment::makeScratchFolder(QStringLiteral("import-settings"));
    UserDefaults defaults(folder + QStringLiteral("/settings.ini"));
    SecretStore secrets;
    AppSettings settings(defaults, secrets);

    ImportParament chosen;
    chosen.setStrImportFile(QStringLiteral("/docs/Moorland Birds.pdf"));
    chosen.setIPageRangeType(1);
    chosen.setStrPageRange(QStringLiteral("3-9,12"));
    chosen.setIPageFormatIndex(1);
    chosen.setIQualityIndex(3);
    chosen.setIsImportBookMark(0);
    chosen.setIsImportLinks(1);
    chosen.setIsImportSearch(0);
    // With 2 rather than 0 or 1, a value squeezed into a yes/no flag on the way would be noticed.
    chosen.setDetectWidePage(2);
    chosen.storeInAppSettings(settings);

    EXPECT_EQ(settings.lastImportedFile(), chosen.strImportFile());
    EXPECT_EQ(settings.importPageRangeType(), 1);
    EXPECT_EQ(settings.importPageRange(), QStringLiteral("3-9,12"));
    // The page format index is kept under the name renderEngineType.
    EXPECT_EQ(settings.renderEngineType(), 1);
    EXPECT_EQ(settings.importQualityLevel(), 3);
    EXPECT_EQ(settings.importBookmark(), 0);
    EXPECT_EQ(settings.importLinks(), 1);
    EXPECT_EQ(settings.importSearch(), 0);
    EXPECT_EQ(settings.detectWidePage(), 2);
    EXPECT_TRUE(ImportParament::fromAppSettings(settings) == chosen);

    // Saved and read back by another instance, as at the next start.
    ASSERT_TRUE(settings.saveSettings());
    // A new UserDefaults on the same path has to take its values from the file, not from the first
    // instance's memory.
    UserDefaults reread(folder + QStringLiteral("/settings.ini"));
    AppSettings later(reread, secrets);
    EXPECT_TRUE(ImportParament::fromAppSettings(later) == chosen);
}
