/*
 * Checks that Qt's own texts switch to German once install accepts "de", while "en" and the
 * unknown code "xx" return false.
 */
#include "core/QtTranslation.h"

#include "support/QStringPrinter.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

TEST(QtTranslationTest, QtsOwnTextsFollowTheInterfaceLanguage)
{
    // These run before German is installed, so "Ctrl" is still the source text.
    EXPECT_FALSE(QtTranslation::install(QStringLiteral("en")));
    EXPECT_FALSE(QtTranslation::install(QStringLiteral("xx")));
    EXPECT_EQ(QCoreApplication::translate("QShortcut", "Ctrl"), QStringLiteral("Ctrl"));

    ASSERT_TRUE(QtTranslation::install(QStringLiteral("de")));
    // The key names of shortcuts and the standard buttons, as Qt shows them.
    EXPECT_EQ(QCoreApplication::translate("QShortcut", "Ctrl"), QStringLiteral("Strg"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));
}
