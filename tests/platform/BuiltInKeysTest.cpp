/*
 * Checks that a built-in key comes from the shipped keys.ini until the user's defaults hold a
 * value under the same name, and again once that value is removed.
 */
#include "platform/AppPaths.h"
#include "platform/BuiltInKeys.h"
#include "platform/UserDefaults.h"

#include <QSettings>
#include <gtest/gtest.h>

TEST(BuiltInKeys, ShippedDefaultsAnswerUntilTheUserOverridesThem)
{
    const QSettings shipped(AppPaths::resourcePath(QStringLiteral("dataFiles/keys.ini")), QSettings::IniFormat);
    const QString shippedOwner = shipped.value(QStringLiteral("keys/productOwer")).toString();
    // A missing entry reads as an empty string on both sides and would compare equal, so the
    // lengths are checked first.
    ASSERT_EQ(shippedOwner.size(), 15);
    EXPECT_EQ(shipped.value(QStringLiteral("keys/securityStart")).toString().size(), 29);
    EXPECT_EQ(BuiltInKeys::productOwer(), shippedOwner);
    EXPECT_EQ(BuiltInKeys::value(QStringLiteral("securityStart")),
              shipped.value(QStringLiteral("keys/securityStart")).toString());

    UserDefaults::standard().setValue(QStringLiteral("keys/productOwer"), QStringLiteral("my own owner key"));
    EXPECT_EQ(BuiltInKeys::productOwer(), QStringLiteral("my own owner key"));
    // Removing the override uncovers the shipped value again and leaves the shared defaults clean
    // for other tests.
    UserDefaults::standard().remove(QStringLiteral("keys/productOwer"));
    EXPECT_EQ(BuiltInKeys::productOwer(), shippedOwner);
}

TEST(BuiltInKeys, UnknownKeysAreEmpty)
{
    EXPECT_TRUE(BuiltInKeys::value(QStringLiteral("noSuchKey")).isEmpty());
}
