/*
 * Checks how generator settings are loaded from and saved to a property list on disk, using the
 * file at the path that each settings object reports. One test deletes the file first, so that
 * loading has to supply the defaults and write them out. The other saves, loads into a second
 * generator, and then overwrites the file to see what a partial one gives.
 */
#include "book/PasswordGenerator.h"
#include "book/PasswordGeneratorSettings.h"
#include "platform/PropertyList.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(PasswordGeneratorSettingsTest, MissingFileIsWrittenWithTheDefaults)
{
    const PasswordGeneratorSettings settings(QStringLiteral("sp.pgSettings"));
    QFile::remove(settings.path());
    PasswordGenerator generator;
    // A value that differs from the default shows that load overwrites the generator instead of
    // leaving its state alone.
    generator.setDisableChars(QStringLiteral("!"));
    ASSERT_TRUE(settings.load(generator));
    EXPECT_EQ(generator.type(), 15u);
    EXPECT_EQ(generator.length(), 10u);
    EXPECT_TRUE(generator.disableChars().isEmpty());
    const QVariantMap stored = PropertyList::fromFile(settings.path()).toMap();
    EXPECT_EQ(stored.value(QStringLiteral("type")).toInt(), 15);
    EXPECT_EQ(stored.value(QStringLiteral("length")).toInt(), 10);
    EXPECT_EQ(stored.value(QStringLiteral("excludeSymbols")).toString(), QString());
}

TEST(PasswordGeneratorSettingsTest, ChoicesRoundTripAndMissingKeysReadAsZero)
{
    const PasswordGeneratorSettings settings(QStringLiteral(".pgSettings"));
    PasswordGenerator saved;
    saved.setType(PasswordGenerator::Digits | PasswordGenerator::Symbols);
    saved.setLength(16);
    saved.setDisableChars(QStringLiteral("<>&"));
    ASSERT_TRUE(settings.save(saved));
    PasswordGenerator loaded;
    ASSERT_TRUE(settings.load(loaded));
    EXPECT_EQ(loaded.type(), saved.type());
    EXPECT_EQ(loaded.length(), 16u);
    EXPECT_EQ(loaded.disableChars(), QStringLiteral("<>&"));

    // Only the length is stored here. The type and exclusions still hold the values of the
    // previous load, so 0 and empty prove that absent keys reset them.
    ASSERT_TRUE(PropertyList::writeXmlFile(QVariantMap{{QStringLiteral("length"), 12}}, settings.path()));
    ASSERT_TRUE(settings.load(loaded));
    EXPECT_EQ(loaded.type(), 0u);
    EXPECT_EQ(loaded.length(), 12u);
    EXPECT_TRUE(loaded.disableChars().isEmpty());
}
